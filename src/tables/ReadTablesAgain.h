#pragma once
// Throwing away a table window's edits: the tables file (and, for the grade
// window, the grade templates) read again into the data set. A file that
// cannot be read is said in a stop box, as every loader says it.

#include <QString>

#include "store/DataSet.h"
#include "store/Error.h"
#include "ui/CodePage.h"
#include "ui/MessageBoxes.h"

namespace tables {

inline void readTablesAgain(store::DataSet& ds, bool withTemplates = false) {
  try {
    ds.LoadSmallTables();
    if (withTemplates) ds.LoadGradeTemplate();
  } catch (const store::StoreError& e) {
    ui::MessageBoxes::stop(QStringLiteral("An error was encountered trying to read the tables file:\r\r\rError was ") +
                           ui::fromCp1252(e.text()));
  }
}

}  // namespace tables
