// The two index rebuilds of the Utilities menu as the collector sees them:
// the question, the status texts while they run, the result, and the refusals.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "ShellTest.h"
#include "ui/MessageBoxes.h"
#include "ui/Pointer.h"

namespace {

const QString kCoinQuiet = QStringLiteral("    Rebuilding Coin Indexes    ");
const QString kCoinBusy = QStringLiteral("* * Rebuilding Coin Indexes * *");
const QString kPriceQuiet = QStringLiteral("    Rebuilding Price Indexes    ");
const QString kPriceBusy = QStringLiteral("* * Rebuilding Price Indexes * *");
const QString kHint = QStringLiteral("Select HELP, QUICK START for a quick overview.");

struct Recorder {
  QStringList texts;
  std::vector<bool> menusOpen;
  void attach(shell::MDIForm1& w) {
    QObject::connect(&w, &shell::MDIForm1::statusChanged, [this, &w](const QString& t) {
      texts << t;
      menusOpen.push_back(w.menusEnabled());
    });
  }
};

// A catalogue of 2,500 coins: the status text switches at the 1,000th and the
// 2,000th coin record.
fixtures::DataSetBuilder manyCoins() {
  fixtures::DataSetBuilder b = shelltest::smallCatalogue();
  for (int i = 0; i < 2497; ++i) b.coin(0, shelltest::coin(1909 + i % 50, 0, 1000.0 + i));
  return b;
}

TEST(Rebuild, CoinListIndexAsksShowsItsProgressAndRestoresTheStatus) {
  shelltest::Shell s;
  manyCoins().write(s.dir.path());
  auto& w = s.start();
  Recorder status;
  status.attach(w);
  ui::ScopedMessageBoxDouble boxes;
  bool hourglassAtResult = true;
  boxes.onBox = [&](const ui::MessageBoxDouble::Box& box) {
    if (box.style == ui::MessageStyle::Information) hourglassAtResult = ui::pointer() == ui::Pointer::Hourglass;
  };
  s.trigger("menu_coinlist_index");

  ASSERT_EQ(boxes.boxes.size(), 2u);
  EXPECT_EQ(boxes.boxes[0].style, ui::MessageStyle::Confirm);
  EXPECT_EQ(boxes.boxes[0].text,
            QStringLiteral("This procedure will rebuild the indexes from the master coin list to the category file.  "
                           "This procedure may take some time."));
  EXPECT_EQ(boxes.boxes[1].style, ui::MessageStyle::Information);
  EXPECT_EQ(boxes.boxes[1].text,
            QStringLiteral("Rebuild sucessfull.  You should now compress coin file on the System "
                           "Info/Utililies Panel."));
  EXPECT_EQ(status.texts, QStringList({kCoinQuiet, kCoinBusy, kCoinQuiet, kHint}));
  EXPECT_EQ(status.menusOpen, std::vector<bool>({false, false, false, true}));
  EXPECT_FALSE(hourglassAtResult);
  EXPECT_EQ(ui::pointer(), ui::Pointer::Default);
  EXPECT_EQ(s.status(), kHint);
}

TEST(Rebuild, PriceIndexSwitchesItsTextAtEveryPriceList) {
  shelltest::Shell s;
  fixtures::DataSetBuilder b = shelltest::smallCatalogue();
  b.coin(0, shelltest::coin(1910, 0, 0, {{4, 1.5f}}));
  b.coin(0, shelltest::coin(1911, 0, 0, {{4, 2.5f}, {12, 4.0f}}));
  b.coin(1, shelltest::coin(1939, 0, 0, {{12, 0.5f}}));
  b.write(s.dir.path());
  auto& w = s.start();
  Recorder status;
  status.attach(w);
  ui::ScopedMessageBoxDouble boxes;
  s.trigger("menu_price_index");

  ASSERT_EQ(boxes.boxes.size(), 2u);
  EXPECT_EQ(boxes.boxes[0].text,
            QStringLiteral("This procedure will rebuild the indexes from the price file to the coin file.  This "
                           "procedure may take some time."));
  EXPECT_EQ(boxes.boxes[1].text,
            QStringLiteral("Rebuild sucessfull.  You should now compress price file on the System "
                           "Info/Utililies Panel."));
  EXPECT_EQ(status.texts, QStringList({kPriceQuiet, kPriceBusy, kPriceQuiet, kPriceBusy, kHint}));
  EXPECT_TRUE(w.menusEnabled());
}

TEST(Rebuild, CancelAndABusyWindowChangeNothing) {
  shelltest::Shell s;
  manyCoins().write(s.dir.path());
  auto& w = s.start();
  const auto categories = s.dir.read("brentax.db1");
  const auto coins = s.dir.read("brentax.db3");
  Recorder status;
  status.attach(w);

  for (const char* item : {"menu_coinlist_index", "menu_price_index"}) {
    SCOPED_TRACE(item);
    ui::ScopedMessageBoxDouble boxes;
    boxes.queueAnswer(false);
    s.trigger(item);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].style, ui::MessageStyle::Confirm);
  }
  w.dataSet().flag(store::Pending::Template) = 1;
  for (const char* item : {"menu_coinlist_index", "menu_price_index"}) {
    SCOPED_TRACE(item);
    ui::ScopedMessageBoxDouble boxes;
    s.trigger(item);
    ASSERT_EQ(boxes.boxes.size(), 1u) << "refused before the question";
    EXPECT_EQ(boxes.boxes[0].style, ui::MessageStyle::Stop);
    EXPECT_EQ(boxes.boxes[0].text,
              QStringLiteral("Save and/or close all other open screens before requesting this function."));
  }
  EXPECT_TRUE(status.texts.isEmpty());
  EXPECT_TRUE(w.menusEnabled());
  EXPECT_EQ(s.dir.read("brentax.db1"), categories);
  EXPECT_EQ(s.dir.read("brentax.db3"), coins);
}

TEST(Rebuild, AFileErrorIsReportedAndTheMenusComeBack) {
  shelltest::Shell s;
  shelltest::smallCatalogue().write(s.dir.path());
  auto& w = s.start();
  // The category file, which the rebuild writes, cannot be opened.
  std::filesystem::remove(s.dir / "brentax.db1");
  std::filesystem::create_directory(s.dir / "brentax.db1");
  ui::ScopedMessageBoxDouble boxes;
  s.trigger("menu_coinlist_index");
  ASSERT_EQ(boxes.boxes.size(), 2u);
  EXPECT_EQ(boxes.boxes[1].style, ui::MessageStyle::Stop);
  EXPECT_EQ(boxes.boxes[1].text,
            QStringLiteral("An error was encountered trying to rebuild the coin list index:\r\r\rError was ") +
                QString::fromLocal8Bit(std::strerror(EISDIR)));
  EXPECT_TRUE(w.menusEnabled());
  EXPECT_EQ(s.status(), kHint);
  EXPECT_EQ(ui::pointer(), ui::Pointer::Default);
}

}  // namespace
