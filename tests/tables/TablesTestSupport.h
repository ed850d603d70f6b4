#pragma once
// Shared set-up of the table window tests: a started data set over a
// temporary directory and the controls of a window found and driven by name.

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "dataset/Helpers.h"
#include "fixtures/DataSetBuilder.h"
#include "fixtures/TempDir.h"
#include "fixtures/WindowControls.h"
#include "store/Check.h"
#include "store/DataSet.h"
#include "ui/MessageBoxes.h"

namespace tabletest {

using fixtures::child;
using fixtures::text;
using fixtures::shown;
using fixtures::enabled;
using fixtures::click;
using fixtures::showActive;
using fixtures::boxTexts;

inline QStringList rows(QWidget& window, const char* name) { return fixtures::listRows(window, name); }

// A data set written from a builder and started (dataset/Helpers.h).
struct Started : dstest::Started {
  using dstest::Started::Started;
  std::string problems() const {
    std::string out;
    for (const auto& p : store::checkDataSet(dir.path()).lines) out += p + "\n";
    return out;
  }
};

inline void type(QWidget& window, const char* name, const QString& typed) {
  auto* e = child<QLineEdit>(window, name);
  e->setText(typed);
}

}  // namespace tabletest
