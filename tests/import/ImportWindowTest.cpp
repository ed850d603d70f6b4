// The import window driven by its controls as the collector drives it: choose
// a file, import, pause on a rejected record, Continue or Non-Stop, Reselect,
// Escape; and the Import command of the main window that opens it.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QPushButton>
#include <QTest>

#include "ImportTestSupport.h"
#include "fixtures/WindowControls.h"
#include "import/CImport.h"
#include "shell/MainWindow.h"
#include "ui/FileLists.h"
#include "ui/MessageBoxes.h"

namespace {

using importtest::catFile;
using importtest::catLine;
using importtest::Fixture;
using importtest::recordFile;

using fixtures::child;
using fixtures::enabled;
using fixtures::shown;

QString msg2(QWidget& w) { return child<QTextEdit>(w, "msg2")->toPlainText(); }
void click(QWidget& w, const char* name) {
  auto* b = child<QPushButton>(w, name);
  ASSERT_TRUE(b->isEnabled() && !b->isHidden()) << name << " cannot be pressed";
  QTest::mouseClick(b, Qt::LeftButton);
}
void chooseFile(QWidget& w, const QString& name) {
  auto* files = child<QListWidget>(w, "File1");
  auto found = files->findItems(name, Qt::MatchExactly);
  ASSERT_EQ(found.size(), 1) << name.toStdString();
  QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, files->visualItemRect(found[0]).center());
}

struct Window : ::testing::Test {
  Fixture f;
  ui::ScopedMessageBoxDouble boxes;
  std::unique_ptr<imports::CImport> w;
  void SetUp() override {
    f.put("NEW.CAT", catFile({catLine(7, "Half Dollars", "1892-    ", "Franklin", "1948-1963"),
                              catLine(1, "Small Cents", "1856-    ", "Lincoln Wheat", "1909-1958"),
                              catLine(12, "Dimes", "1892-    ", "Roosevelt", "1946-    ")}));
    f.put("NEW.IMP", recordFile("BRENTAX", {{.cat = 7, .year = 1948},
                                            {.cat = 7, .year = 1970},
                                            {.cat = 7, .year = 1949, .code = "D "},
                                            {.cat = 12, .year = 1946}}));
    f.put("README", {'h', 'i'});
    f.ds->state.currentCategory = 1;
    w = std::make_unique<imports::CImport>(*f.ds, QString::fromStdString(f.files.path().string()));
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->show();
  }
};

TEST_F(Window, OpensReadyToChooseAFileWithTheMenusLocked) {
  EXPECT_EQ(w->objectName(), "cimport");
  EXPECT_EQ(w->windowTitle(), "BRENTAX Import");
  EXPECT_TRUE(child<QPlainTextEdit>(*w, "Text1")->toPlainText().startsWith("This panel allows importing new categories"));
  EXPECT_EQ(msg2(*w), "Select Import From file using the Drive,Directory, and File boxes.");
  for (const char* b : {"import_cats", "import", "import_mintage"}) EXPECT_FALSE(enabled(*w, b)) << b;
  for (const char* b : {"close1", "Continue", "non_stop"}) EXPECT_FALSE(shown(*w, b)) << b;
  EXPECT_EQ(child<QPushButton>(*w, "Cancel_update")->text(), "E&XIT");
  EXPECT_FALSE(f.services.menusEnabled);
  EXPECT_EQ(child<QListWidget>(*w, "File1")->count(), 3);

  // Escape leaves, with the menus back and the category as it was.
  f.ds->state.currentCategory = 0;
  QTest::keyClick(child(*w, "File1"), Qt::Key_Escape);
  EXPECT_FALSE(w->isVisible());
  EXPECT_TRUE(f.services.menusEnabled);
  EXPECT_EQ(f.ds->state.currentCategory, 1);
}

TEST_F(Window, ImportsCategoriesPausingOnTheDuplicateThenCoinsFromTheCopy) {
  chooseFile(*w, "NEW.CAT");
  EXPECT_EQ(child<QLineEdit>(*w, "import_from")->text(), "NEW.CAT");
  EXPECT_EQ(msg2(*w), "Select IMPORT button to start import.");
  EXPECT_TRUE(enabled(*w, "import_cats"));
  EXPECT_FALSE(enabled(*w, "import"));
  EXPECT_FALSE(enabled(*w, "File1"));
  EXPECT_TRUE(shown(*w, "close1"));

  const int reopens = f.services.reopenRequests;
  click(*w, "import_cats");
  // Paused on the duplicate, nothing else to press but the two buttons.
  EXPECT_EQ(msg2(*w), "Duplicate category");
  EXPECT_EQ(child<QLineEdit>(*w, "line_in")->text(), "Small Cents-Lincoln Wheat");
  EXPECT_EQ(boxes.beeps, 1);
  EXPECT_TRUE(shown(*w, "Continue"));
  EXPECT_TRUE(shown(*w, "non_stop"));
  EXPECT_FALSE(enabled(*w, "Cancel_update"));
  click(*w, "Continue");
  EXPECT_EQ(msg2(*w), "End of file.  Import complete." + QString(22, ' ') + "Categories added = 2" + QString(35, ' ') +
                          "Categories rejected = 1");
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].style, ui::MessageStyle::Warning);
  EXPECT_TRUE(boxes.boxes[0].text.startsWith("To import coins for the new categories, import NEW.IMP."));
  EXPECT_FALSE(enabled(*w, "import_cats"));
  EXPECT_TRUE(enabled(*w, "File1"));
  EXPECT_FALSE(shown(*w, "close1"));
  EXPECT_TRUE(enabled(*w, "Cancel_update"));
  EXPECT_EQ(f.ds->categoryCount(), 5);

  // The coins from the copy in the data directory: the year outside the type
  // pauses; Non-Stop runs on to the end with the counters kept.
  auto* dirs = child<ui::DirectoryList>(*w, "Dir1");
  ASSERT_TRUE(dirs->setPath(QString::fromStdString(f.data.path().string())));
  Q_EMIT dirs->pathChanged(dirs->path());
  chooseFile(*w, "NEW.IMP");
  click(*w, "import");
  EXPECT_EQ(msg2(*w), "Invalid Year.  Year must be between 1948 and 1963");
  click(*w, "non_stop");
  EXPECT_EQ(msg2(*w), "End of file.  Import complete." + QString(22, ' ') + "Coins  added = 3" + QString(35, ' ') +
                          "Coins rejected = 1");
  EXPECT_EQ(importtest::coinsOf(*f.ds, 3).size(), 2u);
  EXPECT_EQ(f.check(), std::vector<std::string>{});

  // The inventory is opened again for the new table once the window has
  // gone, so that the menus stay locked while it is open.
  EXPECT_EQ(f.services.reopenRequests, reopens);
  w->close();
  EXPECT_EQ(f.services.reopenRequests, reopens + 1);
  EXPECT_TRUE(f.services.menusEnabled);
}

TEST_F(Window, RefusedFilesSayWhyAndReselectStartsOver) {
  chooseFile(*w, "README");
  EXPECT_TRUE(msg2(*w).startsWith("This is an invalid import file!  Reselect."));
  EXPECT_EQ(boxes.beeps, 1);
  EXPECT_TRUE(enabled(*w, "File1"));

  // The shipped coin file before its categories: a box explains.
  chooseFile(*w, "NEW.IMP");
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].style, ui::MessageStyle::Stop);
  EXPECT_TRUE(boxes.boxes[0].text.startsWith("The coins of NEW.IMP name their category types"));
  EXPECT_FALSE(enabled(*w, "import"));

  chooseFile(*w, "NEW.CAT");
  EXPECT_TRUE(shown(*w, "close1"));
  click(*w, "close1");
  EXPECT_EQ(msg2(*w), "Select Import From file.");
  EXPECT_EQ(child<QLineEdit>(*w, "import_from")->text(), "");
  EXPECT_FALSE(enabled(*w, "import_cats"));
  EXPECT_FALSE(shown(*w, "close1"));
  EXPECT_TRUE(enabled(*w, "File1"));
  EXPECT_EQ(f.ds->categoryCount(), 3);
}

TEST_F(Window, AnUnreadableDriveKeepsThePreviousOne) {
  auto* drives = child<ui::DriveBox>(*w, "Drive1");
  const QString before = drives->currentText();
  drives->addItem(QStringLiteral("/no/such/drive"));
  drives->setCurrentIndex(drives->count() - 1);
  Q_EMIT drives->activated(drives->count() - 1);
  EXPECT_EQ(msg2(*w), "Device unavailable");
  EXPECT_EQ(drives->currentText(), before);
}

TEST(ImportCommand, UtilitiesImportOpensTheWindowUnlessAnotherWindowHoldsAChange) {
  fixtures::TempDir dir;
  dstest::standardCatalogue().write(dir.path());
  ui::ScopedMessageBoxDouble boxes;
  shell::MDIForm1 main(dir.path());
  QMetaObject::invokeMethod(&main, "Timer1_Timer");
  QMetaObject::invokeMethod(&main, "ReopenInventory");
  main.registerCommand(QStringLiteral("menu_import"),
                       [](shell::MDIForm1& m) -> QWidget* { return new imports::CImport(m.dataSet()); });
  main.dataSet().flag(store::Pending::Grade) = 1;
  main.runCommand(QStringLiteral("menu_import"));
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "Save and/or close all other open screens before requesting this function.");
  EXPECT_EQ(main.findChild<imports::CImport*>(), nullptr);

  main.dataSet().flag(store::Pending::Grade) = 0;
  main.runCommand(QStringLiteral("menu_import"));
  auto* w = main.findChild<imports::CImport*>();
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(main.menusEnabled());
  child<QPushButton>(*w, "Cancel_update")->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(main.menusEnabled());
}

}  // namespace
