// The coin list window inside a started main window: the list of a category
// type, the guided addition with its pick lists and "Create new variety",
// mintage changes, deletes, moves, and failed writes.

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

#include "InventoryTestSupport.h"
#include "fixtures/WindowControls.h"
#include "inventory/CoinList.h"
#include "shell/MainWindow.h"
#include "store/Check.h"
#include "store/Files.h"
#include "tables/Varieties.h"
#include "ui/Grid.h"
#include "ui/MessageBoxes.h"

namespace {

using store::Pending;

// The inventory fixture, with a type that has only its placeholder and a
// price on the Roosevelt dime.
fixtures::DataSetBuilder catalogue() {
  fixtures::DataSetBuilder b = invtest::catalogue();
  b.categories[invtest::kRoosevelt].coins[0].prices = {{60, 1.5f}, {65, 0}};
  b.category({.desc = "Half Dimes", .type = "Seated Liberty", .typeYears = "1837-1873", .templ = {60}});
  return b;
}
constexpr int kSeated = 4;

struct CoinListWindow : ::testing::Test {
  void SetUp() override {
    store::faults::clear();
    catalogue().write(dir.path());
    main = std::make_unique<shell::MDIForm1>(dir.path());
    QMetaObject::invokeMethod(main.get(), "Timer1_Timer");
    QMetaObject::invokeMethod(main.get(), "ReopenInventory");
    main->registerCommand("menu_coin_list", [](shell::MDIForm1& m) -> QWidget* {
      return new inventory::CoinList(m.dataSet());
    });
    main->registerCommand("menu_descriptions", [](shell::MDIForm1& m) -> QWidget* {
      return new tables::Varieties(m.dataSet());
    });
    main->show();
    QApplication::setActiveWindow(main.get());
    main->runCommand("menu_coin_list");
    w = main->findChild<inventory::CoinList*>("coinlist");
    ASSERT_NE(w, nullptr);
  }
  void TearDown() override { store::faults::clear(); }

  store::DataSet& ds() { return main->dataSet(); }
  template <class T = QWidget>
  T* child(const char* name) {
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    if (c == nullptr) ADD_FAILURE() << "no control " << name;
    return c;
  }
  ui::Grid* grid() { return child<ui::Grid>("Grid1"); }
  QString cell(int r, int c) { return grid()->cellText(r, c); }
  QStringList column(int c) {
    QStringList out;
    for (int r = 1; r < grid()->rows(); ++r) out << cell(r, c);
    return out;
  }
  QString label(const char* name) { return child<QLabel>(name)->text(); }
  void press(const char* name) {
    auto* b = child<QPushButton>(name);
    EXPECT_TRUE(b->isEnabled() && !b->isHidden()) << name << " cannot be pressed";
    QTest::mouseClick(b, Qt::LeftButton);
  }
  void choose(int category) {
    auto* combo = child<QComboBox>("Combo1");
    combo->setCurrentIndex(category);
    Q_EMIT combo->activated(category);
  }
  // Enter on a pick list after `down` presses of the down arrow.
  void pick(const char* list, int down) {
    auto* l = child<QListWidget>(list);
    EXPECT_FALSE(l->isHidden()) << list;
    for (int k = 0; k < down; ++k) QTest::keyClick(l, Qt::Key_Down);
    QTest::keyClick(l, Qt::Key_Return);
  }
  void clickCell(int r, int c) {
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, grid()->cellRect(r, c).center());
  }
  std::string problems() {
    std::string out;
    for (const auto& p : store::checkDataSet(dir.path()).lines) out += p + "\n";
    return out;
  }
  // The coin list as the files hold it.
  std::vector<int> yearsOnDisk(int category) {
    store::RecordingServices services;
    store::DataSet fresh(dir.path(), services, store::OpenMode::ReadOnly);
    fresh.loadCatalogue();
    fresh.selectCategory(category);
    std::vector<int> y;
    for (const auto& c : fresh.coinList) y.push_back(c.Year);
    return y;
  }

  fixtures::TempDir dir;
  ui::ScopedMessageBoxDouble boxes;
  std::unique_ptr<shell::MDIForm1> main;
  inventory::CoinList* w = nullptr;
};

TEST_F(CoinListWindow, ShowsTheFirstTypesCoinsInTheirSequence) {
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Coin List Maintenance"));
  EXPECT_FALSE(main->menusEnabled());
  EXPECT_EQ(ds().state.statusText, "Maintain category coin list.");
  EXPECT_EQ(child<QComboBox>("Combo1")->itemText(0), QStringLiteral("SMALL CENTS - Lincoln Wheat  (1909-1958)"));
  EXPECT_EQ(ds().state.currentCategory, 0);
  EXPECT_EQ(label("Label4"), QStringLiteral("3"));
  for (int c = 0; c < 6; ++c) EXPECT_FALSE(cell(0, c).isEmpty());
  EXPECT_EQ(cell(0, 5), QStringLiteral("Mintage for issue"));
  EXPECT_EQ(column(0), (QStringList{"1", "2", "3", ""}));
  EXPECT_EQ(column(1), (QStringList{"1909", "1909", "1955", ""}));
  EXPECT_EQ(column(2), (QStringList{"  ", "S ", "  ", ""}));
  EXPECT_EQ(column(3), (QStringList{"", "", "Doubled Die", ""}));
  EXPECT_EQ(column(4), (QStringList{"All grades", "All grades", "All grades", ""}));
  EXPECT_EQ(column(5), (QStringList{"72702618", "1825000", "20000", ""}));
  EXPECT_EQ(label("auditmsg"), QStringLiteral("ADD, DELETE, RESEQUENCE or UPDATE mintages for coins in category."));
  EXPECT_TRUE(child("resbutton")->isEnabled());
  EXPECT_TRUE(child("deletebutton")->isHidden() == false && child("deletebutton")->isEnabled());
  EXPECT_TRUE(child("savebutton")->isHidden());

  EXPECT_EQ(inventory::CoinList::gridHeightTwips(0), 800);
  EXPECT_EQ(inventory::CoinList::gridHeightTwips(13), 4050);
  EXPECT_EQ(inventory::CoinList::gridHeightTwips(14), 4100);
  EXPECT_EQ(inventory::CoinList::gridHeightTwips(60), 4100);
}

TEST_F(CoinListWindow, TheGuidedAdditionWritesTheFirstCoinIntoThePlaceholder) {
  choose(kSeated);
  EXPECT_EQ(label("Label4"), QStringLiteral("0"));
  EXPECT_FALSE(child("deletebutton")->isEnabled());
  const std::int16_t placeholder = ds().currentCategory().firstCoin;
  boxes.queuePromptAnswer("1800");
  boxes.queuePromptAnswer("1840");
  press("addbutton");
  ASSERT_EQ(boxes.prompts.size(), 2u);
  EXPECT_EQ(boxes.prompts[0].title, QStringLiteral("Add New Coin"));
  EXPECT_EQ(boxes.prompts[0].prompt, QStringLiteral("Enter Year"));
  EXPECT_EQ(boxes.prompts[1].prompt, QStringLiteral("Invalid Year.  Year must be between 1837 and 1873"));
  EXPECT_EQ(boxes.beeps, 1);
  EXPECT_EQ(cell(1, 0), QStringLiteral("1"));
  EXPECT_EQ(cell(1, 1), QStringLiteral("1840"));
  EXPECT_EQ(ds().flag(Pending::CoinList), 2);
  EXPECT_EQ(child<QPushButton>("exitbutton")->text(), QStringLiteral("CANCEL"));
  EXPECT_FALSE(child("Combo1")->isEnabled());
  EXPECT_EQ(QApplication::focusWidget(), child("List1"));
  EXPECT_EQ(label("auditmsg"), QStringLiteral("Highlight mint mark with arrow keys or mouse and use ENTER key."));

  pick("List1", 2);  // S San Francisco
  EXPECT_EQ(cell(1, 2), QStringLiteral("S "));
  EXPECT_FALSE(child("callvariety")->isHidden());
  pick("List2", 1);  // Doubled Die
  EXPECT_EQ(cell(1, 3), QStringLiteral("Doubled Die"));
  EXPECT_TRUE(child("callvariety")->isHidden());
  boxes.queuePromptAnswer("1,000");
  pick("List3", 1);  // Proof only
  EXPECT_EQ(cell(1, 4), QStringLiteral("Proof only"));
  EXPECT_EQ(boxes.prompts.back().prompt, QStringLiteral("Enter Mintage"));
  EXPECT_EQ(cell(1, 5), QStringLiteral("1"));  // the leading number of "1,000"
  EXPECT_FALSE(child("savebutton")->isHidden());
  EXPECT_EQ(label("auditmsg"), QStringLiteral("Choose SAVE to save record"));

  press("savebutton");
  EXPECT_EQ(ds().flag(Pending::CoinList), 0);
  EXPECT_EQ(label("Label4"), QStringLiteral("1"));
  EXPECT_EQ(child<QPushButton>("exitbutton")->text(), QStringLiteral("E&XIT"));
  EXPECT_TRUE(child("savebutton")->isHidden());
  ASSERT_EQ(ds().coinList.size(), 1u);
  EXPECT_EQ(ds().coinList[0].record, placeholder);
  EXPECT_EQ(ds().coinList[0].MM, 2);
  EXPECT_EQ(ds().coinList[0].Desc, 1);
  EXPECT_EQ(ds().coinList[0].exists, 1);
  EXPECT_EQ(yearsOnDisk(kSeated), std::vector<int>{1840});
  EXPECT_EQ(problems(), "");
}

TEST_F(CoinListWindow, AnAdditionNeedingANewCoinNumberIsRefusedWhenNoneIsLeft) {
  ds().coinCounter = 32768;
  press("addbutton");
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_TRUE(boxes.boxes[0].text.contains(QStringLiteral("32,767"))) << boxes.boxes[0].text.toStdString();
  EXPECT_TRUE(boxes.prompts.empty());
  EXPECT_EQ(ds().flag(Pending::CoinList), 0);
  // The first coin of a type takes its placeholder's number: no refusal.
  choose(kSeated);
  boxes.queuePromptAnswer("1840");
  press("addbutton");
  EXPECT_EQ(ds().flag(Pending::CoinList), 2);
}

TEST_F(CoinListWindow, AVarietyCreatedDuringTheAdditionIsTheOnePicked) {
  boxes.queuePromptAnswer("1930");
  press("addbutton");
  pick("List1", 1);
  QTest::mouseClick(child("callvariety"), Qt::LeftButton);

  auto* varieties = main->findChild<tables::Varieties*>("coindesc");
  ASSERT_NE(varieties, nullptr);
  boxes.queuePromptAnswer("Large Date");
  QTest::mouseClick(varieties->findChild<QPushButton*>("addbutton"), Qt::LeftButton);
  QTest::mouseClick(varieties->findChild<QPushButton*>("savebutton"), Qt::LeftButton);
  QTest::mouseClick(varieties->findChild<QPushButton*>("exitbutton"), Qt::LeftButton);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  main->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
  auto* list = child<QListWidget>("List2");
  ASSERT_EQ(list->count(), 3);
  EXPECT_EQ(list->currentItem()->text(), QStringLiteral("Large Date"));
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_EQ(cell(4, 3), QStringLiteral("Large Date"));
}

TEST_F(CoinListWindow, EscapeCancelsTheAdditionAndF5AsksFirst) {
  boxes.queuePromptAnswer("1930");
  press("addbutton");
  EXPECT_EQ(cell(4, 1), QStringLiteral("1930"));
  boxes.queueAnswer(false);
  QTest::keyClick(child("List1"), Qt::Key_F5);
  EXPECT_EQ(boxes.boxes.back().text,
            QStringLiteral("Changes have been made to this category's Coin Table.  Choose OK to exit without saving."));
  EXPECT_EQ(ds().flag(Pending::CoinList), 2);
  EXPECT_FALSE(child("List1")->isHidden());
  QTest::keyClick(child("List1"), Qt::Key_Escape);
  EXPECT_EQ(cell(4, 1), QString());
  EXPECT_TRUE(child("List1")->isHidden());
  EXPECT_EQ(ds().flag(Pending::CoinList), 0);
  EXPECT_EQ(child<QPushButton>("exitbutton")->text(), QStringLiteral("E&XIT"));
  EXPECT_EQ(label("auditmsg"), QStringLiteral("ADD or CHANGE coins in category."));
  EXPECT_EQ(yearsOnDisk(0), (std::vector<int>{1909, 1909, 1955}));
}

TEST_F(CoinListWindow, AMintageIsChangedByAClickInItsCell) {
  clickCell(3, 5);
  ASSERT_EQ(boxes.prompts.size(), 1u);
  EXPECT_EQ(boxes.prompts[0].title, QStringLiteral("Change Coin"));
  EXPECT_EQ(boxes.prompts[0].prompt, QStringLiteral("Enter Mintage\r\r1955-   Doubled Die"));
  EXPECT_EQ(boxes.prompts[0].defaultText, QStringLiteral("20000"));
  boxes.queuePromptAnswer("20500");
  clickCell(3, 5);
  EXPECT_EQ(cell(3, 5), QStringLiteral("20500"));
  EXPECT_EQ(label("auditmsg"), QStringLiteral("Coin changed"));
  EXPECT_EQ(ds().coinList[2].Mintage, 20500);
  // A click elsewhere in the row only highlights it.
  clickCell(3, 1);
  EXPECT_EQ(boxes.prompts.size(), 2u);
}

TEST_F(CoinListWindow, DeleteIsRefusedWithInventoryAndAsksAgainForPrices) {
  clickCell(1, 0);
  press("deletebutton");
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].style, ui::MessageStyle::Stop);
  EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("Inventory records exist for this coin.  Remove inventory records "
                                                "before deleting coin master."));

  choose(invtest::kRoosevelt);
  const store::PriceHeader before = ds().priceHeader;
  clickCell(1, 0);
  boxes.boxes.clear();
  boxes.queueAnswer(true);
  boxes.queueAnswer(false);
  press("deletebutton");
  ASSERT_EQ(boxes.boxes.size(), 2u);
  EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("You are about to delete coin.\r\r1946   \r\r Choose OK to delete.  "
                                                "Choose CANCEL to abort delete."));
  EXPECT_EQ(boxes.boxes[1].text, QStringLiteral("Price exists for this coin.  They will be lost if coin is deleted"));
  EXPECT_EQ(label("Label4"), QStringLiteral("1"));
  boxes.queueAnswer(true);
  boxes.queueAnswer(true);
  press("deletebutton");
  EXPECT_EQ(label("Label4"), QStringLiteral("0"));
  EXPECT_EQ(ds().priceHeader.C, before.C - 1);
  EXPECT_EQ(ds().priceHeader.Z, before.Z + 1);
  EXPECT_TRUE(yearsOnDisk(invtest::kRoosevelt).empty());
  EXPECT_EQ(problems(), "");
}

TEST_F(CoinListWindow, ResequenceAsksAgainForAMoveOntoTheSamePlace) {
  for (const char* a : {"4", "3", "3", "2", "0"}) boxes.queuePromptAnswer(a);
  const int beeps = boxes.beeps;
  press("resbutton");
  ASSERT_EQ(boxes.prompts.size(), 5u);
  EXPECT_EQ(boxes.prompts[0].title, QStringLiteral("Resequence Coin"));
  EXPECT_EQ(boxes.prompts[1].prompt, QStringLiteral("Invalid FROM sequence number"));
  EXPECT_EQ(boxes.prompts[2].prompt,
            QStringLiteral("Enter sequence number for coin to follow.  Enter 0 if to be moved to first position:"));
  EXPECT_EQ(boxes.prompts[3].prompt, QStringLiteral("Cannot move coin after itself"));
  EXPECT_EQ(boxes.prompts[4].prompt, QStringLiteral("Coin already in that position"));
  EXPECT_EQ(boxes.beeps, beeps + 3);
  EXPECT_EQ(column(1), (QStringList{"1955", "1909", "1909", ""}));
  EXPECT_EQ(yearsOnDisk(0), (std::vector<int>{1955, 1909, 1909}));
  EXPECT_EQ(problems(), "");
}

TEST_F(CoinListWindow, AFailedWriteIsShownAndTheListIsReadAgain) {
  boxes.queuePromptAnswer("1930");
  press("addbutton");
  pick("List1", 0);
  pick("List2", 0);
  pick("List3", 0);
  store::faults::failWritesAfter(0);
  press("savebutton");
  store::faults::clear();
  ASSERT_FALSE(boxes.boxes.empty());
  EXPECT_EQ(boxes.boxes.back().text,
            QStringLiteral("An error was encountered trying to add the coin:\r\r\rError was No space left on device"));
  EXPECT_EQ(column(1), (QStringList{"1909", "1909", "1955", ""}));
  EXPECT_EQ(ds().flag(Pending::CoinList), 0);
  EXPECT_EQ(child<QPushButton>("exitbutton")->text(), QStringLiteral("E&XIT"));

  choose(invtest::kRoosevelt);
  clickCell(1, 0);
  boxes.queueAnswer(true);
  boxes.queueAnswer(true);
  store::faults::failWritesAfter(1);
  press("deletebutton");
  store::faults::clear();
  EXPECT_EQ(boxes.boxes.back().text,
            QStringLiteral("An error was encountered trying to delete the coin:\r\r\rError was No space left on device"));
  EXPECT_EQ(column(1), (QStringList{"1946", ""}));
  EXPECT_EQ(problems(), "");
}

}  // namespace
