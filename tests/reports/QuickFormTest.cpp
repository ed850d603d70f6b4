// The quick start tour: how a script's lines make the steps, the script that
// comes with the program, and the tour window over the main window from its
// first step to its last, with the pointer under each menu title.

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "fixtures/TempDir.h"
#include "fixtures/WindowControls.h"
#include "reports/QuickForm.h"
#include "shell/ShellTest.h"
#include "ui/MessageBoxes.h"

namespace {

std::string shippedScript() {
  std::ifstream in(BRENTAX_TOUR_SCRIPT, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(TourScript, StepsAreAssembledFromTheirLinesInFileOrder) {
  const std::string script =
      "03third a\n"
      "01first\r\n"
      " 3third b\n"
      "no number\n"
      "\n"
      "3 x\n"
      "01\n"
      "10last";
  struct Case {
    int step;
    const char* text;
  };
  const Case cases[] = {
      {1, "first\r\r"},                   // a line of two digits alone is an empty line of the step
      {3, "third a\rthird b\rx\r"},       // "03", " 3" and "3 " all read as step 3
      {2, ""},                            // no lines: an empty text
      {0, " number\r\r"},                 // no number: step 0 (the empty line too)
      {10, "last\r"},                     // the last line without its line end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    EXPECT_EQ(reports::tourStepText(script, c.step), c.text);
  }
}

// The script that comes with the program: ten steps, each step from the
// second to the ninth about the menu its pointer stands under.
TEST(TourScript, TheShippedScriptTalksAboutTheTitleEachStepPointsAt) {
  const std::string script = shippedScript();
  ASSERT_FALSE(script.empty());
  const std::pair<int, const char*> titles[] = {{2, "INVENTORY"}, {3, "REPORTS"},    {4, "PRICES"},
                                                {5, "NOTES"},     {6, "CATEGORIES"}, {7, "UTILITIES"},
                                                {8, "HELP"},      {9, "FILE"}};
  for (int k = 1; k <= 10; ++k) EXPECT_FALSE(reports::tourStepText(script, k).empty()) << k;
  EXPECT_TRUE(reports::tourStepText(script, 11).empty());
  EXPECT_TRUE(reports::tourStepText(script, 0).empty()) << "every line carries its step";
  for (const auto& [step, word] : titles) {
    SCOPED_TRACE(step);
    EXPECT_EQ(reports::tourStepText(script, step).rfind(word, 0), 0u);
    EXPECT_STRNE(reports::tourStepTitle(step), "");
  }
  EXPECT_STREQ(reports::tourStepTitle(10), "");
}

struct Tour {
  shelltest::Shell shell;
  std::unique_ptr<reports::QuickForm> form;
  std::filesystem::path script;

  explicit Tour(const std::string& text) {
    script = shell.dir / "brentax.qik";
    std::ofstream(script, std::ios::binary) << text;
    auto& w = shell.start();
    w.resize(1200, 800);
    w.show();
    form = std::make_unique<reports::QuickForm>(script, w.menuBar(), &w);
    form->show();
  }
  template <class T>
  T* find(const char* name) {
    T* c = form->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  QString text() { return find<QLabel>("quickmsg")->text(); }
  void cont() { QTest::mouseClick(find<QPushButton>("contbutton"), Qt::LeftButton); }
};

TEST(QuickForm, RunsFromTheFirstStepToTheLastPointingAtEachTitle) {
  std::string script;
  for (int k = 1; k <= 10; ++k) script += (k < 10 ? "0" : "") + std::to_string(k) + "Step " + std::to_string(k) + "\n";
  Tour t(script);
  EXPECT_EQ(t.form->objectName(), QStringLiteral("quickform"));
  EXPECT_EQ(t.form->windowTitle(), QStringLiteral("Quicktour"));
  EXPECT_EQ(t.text(), QStringLiteral("Step 1\n"));
  EXPECT_EQ(t.form->step(), 2);
  EXPECT_TRUE(t.form->running());
  QLabel* hand = t.find<QLabel>("pointicon");
  EXPECT_TRUE(hand->isHidden());
  // The window lies under the menu bar, where the pointer can point up at it.
  QMenuBar* bar = t.shell.window->menuBar();
  EXPECT_EQ(t.form->geometry().top(), bar->mapToGlobal(QPoint(0, bar->height())).y());

  for (int k = 2; k <= 9; ++k) {
    SCOPED_TRACE(k);
    t.cont();
    EXPECT_EQ(t.text(), QStringLiteral("Step %1\n").arg(k));
    EXPECT_EQ(t.form->step(), k + 1);
    ASSERT_FALSE(hand->isHidden());
    QAction* title = t.shell.find<QAction>(reports::tourStepTitle(k));
    ASSERT_NE(title, nullptr);
    const int titleCentre = bar->mapToGlobal(bar->actionGeometry(title).center()).x();
    const int handCentre = hand->mapToGlobal(QPoint(hand->width() / 2, 0)).x();
    EXPECT_LE(std::abs(titleCentre - handCentre), 1);
  }
  t.cont();
  EXPECT_EQ(t.text(), QStringLiteral("Step 10\n"));
  EXPECT_TRUE(hand->isHidden());
  EXPECT_TRUE(t.find<QPushButton>("contbutton")->isHidden());
  EXPECT_FALSE(t.form->running());
  EXPECT_TRUE(t.form->isVisible()) << "the last text stays until STOP";

  QTest::mouseClick(t.find<QPushButton>("stopbutton"), Qt::LeftButton);
  EXPECT_FALSE(t.form->isVisible());
}

TEST(QuickForm, ReadsTheScriptAtEachStepAndEndsOnAReadError) {
  Tour t("01One\n02Two\n03Three\n");
  t.cont();
  EXPECT_EQ(t.text(), QStringLiteral("Two\n"));
  std::ofstream(t.script, std::ios::binary | std::ios::trunc) << "03Three, changed\n";
  t.cont();
  EXPECT_EQ(t.text(), QStringLiteral("Three, changed\n")) << "the file is read again for every step";
  t.cont();
  EXPECT_EQ(t.text(), QString()) << "a step without lines shows an empty text";

  std::filesystem::remove(t.script);
  ui::ScopedMessageBoxDouble boxes;
  t.cont();
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].style, ui::MessageStyle::Stop);
  EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("An error has occured during this process.\r\rNo such file or directory"));
  EXPECT_EQ(t.form->step(), 99);
  QApplication::processEvents();
  EXPECT_FALSE(t.form->isVisible());
}

TEST(QuickForm, EscapeStops) {
  Tour t("01One\n");
  QTest::keyClick(t.find<QPushButton>("contbutton"), Qt::Key_Escape);
  EXPECT_FALSE(t.form->isVisible());
  EXPECT_FALSE(t.form->running());
}

}  // namespace
