// The backup window on a started data set: its target list, the backup with
// its question, the refusal of the data directory, a failed copy and CANCEL.

#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "fixtures/DataSetBuilder.h"
#include "fixtures/TempDir.h"
#include "fixtures/WindowControls.h"
#include "import/Backup.h"
#include "shell/Guards.h"
#include "store/DataSet.h"
#include "store/UserOptions.h"
#include "ui/MessageBoxes.h"

namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::vector<std::uint8_t>>;

Files contents(const fs::path& dir) {
  Files out;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    out[e.path().filename().string()] = std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  return out;
}

fixtures::DataSetBuilder catalogue() {
  fixtures::DataSetBuilder b;
  b.grade(4, "G-4", "Good").mintMark("  ", "None").variety("");
  int c = b.category({.desc = "Small Cents", .type = "Lincoln Wheat", .templ = {4}});
  b.coin(c, {.year = 1909, .mintage = 27995000});
  b.entry({.category = c, .coin = 0, .grade = 4});
  return b;
}

const QString kSuccess =
    QStringLiteral("Backup Successful.\r\rSelect OK to EXIT program.  Select CANCEL to restart program.");

struct Window {
  fixtures::TempDir data, program, config, target;
  store::RecordingServices services;
  std::unique_ptr<store::DataSet> ds;
  std::unique_ptr<importer::Backup> w;
  int ended = 0, restarted = 0;
  QString chooserAnswer;
  int chooserCalls = 0;

  explicit Window(std::int32_t lastBackup = 0, const QString& remembered = {}) {
    fixtures::DataSetBuilder b = catalogue();
    b.write(data.path());
    ds = std::make_unique<store::DataSet>(data.path(), services);
    ds->loadCatalogue();
    EXPECT_EQ(ds->ReopenInventory(), 0);
    ds->options.lastBackup = lastBackup;
    shell::setProgramFilesDirectory(program.path());
    const QString ini = QString::fromStdString((config / "brentax.conf").string());
    importer::Backup::setSettingsFile(ini);
    if (!remembered.isEmpty()) QSettings(ini, QSettings::IniFormat).setValue("backup/lastTarget", remembered);
    importer::Backup::setFolderChooser([this](QWidget*, const QString&) {
      ++chooserCalls;
      return chooserAnswer;
    });
    importer::Backup::Hooks hooks{[this] { ++ended; }, [this] { ++restarted; }};
    w = std::make_unique<importer::Backup>(*ds, hooks);
    w->show();
  }
  ~Window() {
    w.reset();
    importer::Backup::setFolderChooser({});
    importer::Backup::setSettingsFile({});
    shell::setProgramFilesDirectory({});
  }

  template <class T>
  T* find(const char* name) {
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  QComboBox* combo() { return find<QComboBox>("Combo1"); }
  QString remembered() const {
    return QSettings(QString::fromStdString((config / "brentax.conf").string()), QSettings::IniFormat)
        .value("backup/lastTarget")
        .toString();
  }
  // Picks "Choose folder…" as the collector does, the dialog answering `folder`.
  // An empty path cancels the dialog.
  void chooseFolder(const fs::path& folder) {
    chooserAnswer = QString::fromStdString(folder.string());
    QComboBox* c = combo();
    const int at = c->findText(importer::Backup::chooseFolderText());
    c->setCurrentIndex(at);
    Q_EMIT c->activated(at);
  }
  void click(const char* name) { QTest::mouseClick(find<QPushButton>(name), Qt::LeftButton); }
};

TEST(BackupWindow, OpensOnTheFirstChoiceWithTheRememberedTargetFirst) {
  {
    Window none;
    EXPECT_EQ(none.w->windowTitle(), QStringLiteral("BACKUP"));
    EXPECT_EQ(none.find<QLabel>("Label6")->text(), QStringLiteral("None"));
    EXPECT_TRUE(none.find<QRadioButton>("data_only")->isChecked());
    QComboBox* c = none.combo();
    ASSERT_GE(c->count(), 1);
    EXPECT_EQ(c->itemText(c->count() - 1), importer::Backup::chooseFolderText());
    EXPECT_EQ(c->currentIndex(), 0);
  }
  Window earlier(45000, QStringLiteral("/media/collector/STICK"));
  EXPECT_EQ(earlier.find<QLabel>("Label6")->text(),
            QLocale().toString(QDate(2023, 3, 15), QLocale::ShortFormat));  // day 45000
  EXPECT_EQ(earlier.combo()->itemText(0), QStringLiteral("/media/collector/STICK"));
  EXPECT_EQ(earlier.combo()->currentIndex(), 0);
}

TEST(BackupWindow, BacksUpToAChosenFolderAndRestartsOnCancel) {
  Window s;
  s.data.write("USA.CAT", {'x'});
  s.program.write("brentax.hlp", {'h'});
  const fs::path into = s.target / "backup";
  fs::create_directory(into);

  s.chooseFolder(into);
  EXPECT_EQ(s.combo()->currentText(), QString::fromStdString(into.string()));
  s.chooseFolder({});  // cancelled: the folder chosen before stays
  EXPECT_EQ(s.combo()->currentText(), QString::fromStdString(into.string()));

  s.find<QRadioButton>("all_data")->setChecked(true);
  ui::ScopedMessageBoxDouble boxes;
  boxes.queueAnswer(false);  // Cancel: restart the program
  s.click("okbutton");
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("BACKUP"));
  EXPECT_EQ(boxes.boxes[0].style, ui::MessageStyle::Information);
  EXPECT_TRUE(boxes.boxes[0].withCancel);
  EXPECT_EQ(boxes.boxes[0].text, kSuccess);

  EXPECT_EQ(s.restarted, 1);
  EXPECT_EQ(s.ended, 0);
  EXPECT_FALSE(s.w->isVisible());
  EXPECT_EQ(s.ds->state.inventoryOpen, 0);
  EXPECT_EQ(s.ds->options.lastBackup, s.ds->state.todayNumber);
  Files expected = contents(s.data.path());
  expected.erase("USA.CAT");
  expected["brentax.hlp"] = {'h'};
  EXPECT_EQ(contents(into), expected);
  EXPECT_EQ(s.remembered(), QString::fromStdString(into.string()));
}

TEST(BackupWindow, OkEndsTheProgram) {
  Window s;
  s.chooseFolder(s.target.path());
  ui::ScopedMessageBoxDouble boxes;
  boxes.queueAnswer(true);
  s.click("okbutton");
  EXPECT_EQ(s.ended, 1);
  EXPECT_EQ(s.restarted, 0);
  EXPECT_EQ(contents(s.target.path()).count("brentax.usr"), 1u);
  EXPECT_EQ(contents(s.target.path()).count("brentax.hlp"), 0u) << "program files only when asked";
}

TEST(BackupWindow, RefusesTheDataDirectoryAndChangesNothing) {
  Window s;
  const Files before = contents(s.data.path());
  s.chooseFolder(s.data / "backups");
  ui::ScopedMessageBoxDouble boxes;
  s.click("okbutton");
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("BACKUP"));
  EXPECT_EQ(boxes.boxes[0].style, ui::MessageStyle::Stop);
  EXPECT_TRUE(boxes.boxes[0].text.startsWith(QStringLiteral("The backup cannot go into a folder inside")));
  EXPECT_EQ(contents(s.data.path()), before);
  EXPECT_EQ(s.ds->state.inventoryOpen, 1);
  EXPECT_TRUE(s.w->isVisible());
  s.click("cancelbutton");
  EXPECT_EQ(s.restarted, 0) << "nothing was closed";
  EXPECT_FALSE(s.w->isVisible());
}

// A target that is not a folder (a disk not plugged in) is found out before
// anything is recorded or closed.
TEST(BackupWindow, ATargetThatIsNoFolderChangesNothing) {
  Window s(45000);
  s.target.write("not-a-folder", {1});
  s.chooseFolder(s.target / "not-a-folder");
  ui::ScopedMessageBoxDouble boxes;
  s.click("okbutton");
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("ERROR"));
  EXPECT_EQ(boxes.boxes[0].style, ui::MessageStyle::Stop);
  const QString where = QString::fromStdString((s.target / "not-a-folder").string());
  EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("Open failed\r\r") + where + QStringLiteral(": Not a directory") +
                                     QStringLiteral("\r\rThe backup files already in ") + where +
                                     QStringLiteral(" are as they were."));
  EXPECT_EQ(s.ds->state.inventoryOpen, 1);
  EXPECT_EQ(s.ds->options.lastBackup, 45000);
  s.click("cancelbutton");
  EXPECT_EQ(s.restarted, 0);
}

// The copy fails once the files are closed: the message names the file and
// why, the window stays, the date of the last backup is not this one, and
// CANCEL (Escape) loads the files again.
TEST(BackupWindow, AFailedCopyKeepsTheWindowAndCancelRestarts) {
  Window s(45000);
  // What stands in the way: a folder where the copy's temporary file must go.
  std::filesystem::create_directory(s.target / "brentax.cdb.new");
  s.chooseFolder(s.target.path());
  ui::ScopedMessageBoxDouble boxes;
  s.click("okbutton");
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("ERROR"));
  EXPECT_EQ(boxes.boxes[0].style, ui::MessageStyle::Stop);
  EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("Open failed\r\rbrentax.cdb.new: Is a directory") +
                                     QStringLiteral("\r\rThe backup files already in ") +
                                     QString::fromStdString(s.target.path().string()) +
                                     QStringLiteral(" are as they were."));
  EXPECT_TRUE(s.w->isVisible());
  EXPECT_EQ(s.ds->options.lastBackup, 45000);
  store::UserOptions onDisk;
  store::LoadUserOptions(s.data.path(), onDisk);
  EXPECT_EQ(onDisk.lastBackup, 45000);
  EXPECT_EQ(s.find<QLabel>("Label6")->text(), QLocale().toString(QDate(2023, 3, 15), QLocale::ShortFormat));
  EXPECT_EQ(s.ds->state.inventoryOpen, 0);
  EXPECT_TRUE(s.remembered().isEmpty());

  QTest::keyClick(s.w.get(), Qt::Key_Escape);  // Escape is CANCEL
  EXPECT_EQ(s.restarted, 1);
  EXPECT_FALSE(s.w->isVisible());
}

}  // namespace
