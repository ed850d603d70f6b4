// The options window, driven by control name on the offscreen platform: its
// captions, its two refusals, the current-category rule and the file SAVE
// writes, read back byte for byte.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>

#include "fixtures/ByteWriter.h"
#include "fixtures/DataSetBuilder.h"
#include "fixtures/TempDir.h"
#include "fixtures/WindowControls.h"
#include "options/UserOptionsWindow.h"
#include "store/DataSet.h"
#include "ui/MessageBoxes.h"
#include "ui/TextPrinter.h"

namespace {

using fixtures::child;

// Four category types: Wheat (United States), Maple (Canada, skipped),
// Loonies (Canada), Buffalo (United States); a third country without types.
fixtures::DataSetBuilder catalogue() {
  fixtures::DataSetBuilder b;
  b.grade(4, "G-4", "Good");
  b.mintMark("  ", "None");
  b.variety("");
  b.countries({"United States", "Canada", "Mexico"});
  b.category({.desc = "Small Cents", .type = "Lincoln Wheat", .templ = {4}});
  b.category({.desc = "Maple Leaf", .type = "Gold", .country = 1, .skip = 1, .templ = {4}});
  b.category({.desc = "Loonies", .type = "Elizabeth", .country = 1, .templ = {4}});
  b.category({.desc = "Nickels", .type = "Buffalo", .templ = {4}});
  return b;
}

std::vector<std::uint8_t> fileBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

struct Window {
  fixtures::TempDir dir;
  store::RecordingServices services;
  std::unique_ptr<store::DataSet> ds;
  ui::TextPrinter printer;
  std::unique_ptr<options::UserOptionsWindow> w;
  ui::ScopedMessageBoxDouble boxes;

  explicit Window(fixtures::DataSetBuilder b = catalogue(), bool printerAvailable = true) {
    b.write(dir.path());
    ds = std::make_unique<store::DataSet>(dir.path(), services);
    ds->loadCatalogue();
    EXPECT_EQ(ds->ReopenInventory(), 0);
    ds->state.printerAvailable = printerAvailable;
    printer.setFontList({"Courier", "Courier New", "DejaVu Sans Mono"});
    w = std::make_unique<options::UserOptionsWindow>(*ds, &printer);
    w->show();
  }
  QCheckBox& box(const char* name) { return *child<QCheckBox>(*w, name); }
  QComboBox& combo(const char* name) { return *child<QComboBox>(*w, name); }
  QString audit() { return child<QLabel>(*w, "auditmsg")->text(); }
  std::vector<std::uint8_t> file() { return fileBytes(dir.path() / "brentax.usr"); }
  void typeSize(const QString& text) {
    auto* e = child<QLineEdit>(*w, "fontsizebox");
    e->selectAll();
    // Typed text replaces the selection (keyClicks knows no characters
    // beyond ASCII).
    if (text.isEmpty()) QTest::keyClick(e, Qt::Key_Delete);
    else e->insert(text);
  }
  void save() { QTest::mouseClick(child(*w, "savebutton"), Qt::LeftButton); }
};

TEST(UserOptionsWindow, EveryCaptionStatesTheTickItShows) {
  struct Case {
    const char* box;
    const char* ticked;
    const char* unticked;
  } cases[] = {
      {"mult_pricing", "Multiple Pricing ON", "Multiple Pricing OFF"},
      {"mintagebutton", "Mintage Display ON", "Mintage Display OFF"},
      {"cir_page", "Skip page after each type YES", "Skip page after each type NO"},
      {"cir_orders", "Show Orders, Wants, Others YES", "Show Orders, Wants, Others NO"},
      {"cir_multi", "Allow multiple columns NO", "Allow multiple columns YES"},
      {"cir_cattype", "Print coin types only if inv NO", "Print coin types only if inv YES"},
      {"cir_prices", "Show prices YES", "Show prices NO"},
      {"cir_lines", "Separator lines YES", "Separator lines NO"},
      {"cir_asterisk", "Highlight inventory YES", "Highlight inventory NO"},
      {"cil_comments", "Show comments NO", "Show comments YES"},
      {"cil_lines", "Separator lines YES", "Separator lines NO"},
      {"want_prices", "Show prices YES", "Show prices NO"},
      {"want_comments", "Show comments NO", "Show comments YES"},
      {"want_lines", "Separator lines YES", "Separator lines NO"},
      {"want_auto", "Auto want ON", "Auto want OFF"},
      {"want_format", "1 line format ON", "2 line format ON"},
      {"price_lines", "Separator lines YES", "Separator lines NO"},
      {"price_multi", "Allow multiple columns NO", "Allow multiple columns YES"},
      {"price_zeroes", "Show types with no prices YES", "Show types with no prices NO"},
  };
  fixtures::DataSetBuilder b = catalogue();
  b.option("cir_multi", 1);
  Window win(b);
  EXPECT_EQ(win.w->windowTitle(), "BRENTAX OPTIONS");
  EXPECT_EQ(win.services.statusText, "Specify User Opions.");
  for (const Case& k : cases) {
    QCheckBox& box = win.box(k.box);
    const bool stored = std::string(k.box) == "cir_multi";
    EXPECT_EQ(box.isChecked(), stored) << k.box;
    EXPECT_EQ(box.text(), QString::fromLatin1(stored ? k.ticked : k.unticked)) << k.box;
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(8, box.height() / 2));
    EXPECT_EQ(box.text(), QString::fromLatin1(stored ? k.unticked : k.ticked)) << k.box;
  }
}

TEST(UserOptionsWindow, OpensOnTheStoredChoices) {
  fixtures::DataSetBuilder b = catalogue();
  b.startupCategory(2).countryFilter(2);
  Window win(b);
  EXPECT_EQ(win.combo("Combo1").currentText(), "Courier");
  EXPECT_EQ(win.combo("Combo1").count(), 3);
  EXPECT_EQ(child<QLineEdit>(*win.w, "fontsizebox")->text(), "8");
  EXPECT_EQ(win.combo("Combo2").currentText(), "Lt Cyan");
  EXPECT_EQ(win.combo("Combo3").currentText(), "Black");
  EXPECT_EQ(win.combo("Combo4").count(), 4);
  EXPECT_EQ(win.combo("Combo4").currentText(), "Loonies - Elizabeth");
  EXPECT_EQ(win.combo("combo5").itemText(0), "All");
  EXPECT_EQ(win.combo("combo5").currentText(), "Canada");

  // A colour chosen shows in the sample at once.
  auto* sample = child<QLabel>(*win.w, "colorbox");
  QComboBox& back = win.combo("Combo2");
  back.setFocus();
  QTest::keyClick(&back, Qt::Key_Down);
  EXPECT_EQ(back.currentText(), "Lt Red");
  EXPECT_EQ(sample->palette().color(QPalette::Window), QColor(255, 0, 0));
}

TEST(UserOptionsWindow, SaveWritesEveryFieldInFileOrder) {
  Window win;
  win.box("mult_pricing").click();
  win.box("cir_page").click();
  win.box("cil_lines").click();
  win.box("want_format").click();
  win.box("want_auto").click();
  win.box("price_zeroes").click();
  win.combo("Combo1").setCurrentIndex(1);  // Courier New
  win.typeSize("");                        // an empty size is stored as 8
  win.combo("Combo2").setCurrentIndex(6);  // Yellow
  win.combo("Combo3").setCurrentIndex(1);  // Blue
  win.combo("Combo4").setCurrentIndex(3);
  win.save();

  EXPECT_EQ(win.audit(), "OPTIONS SAVED");
  EXPECT_TRUE(child(*win.w, "auditmsg")->isVisible());
  EXPECT_EQ(child<QLineEdit>(*win.w, "fontsizebox")->text(), "8");
  fixtures::ByteWriter expected;
  expected.i16(1).i16(0).counted("X").i16(0).counted("X").i16(1).counted("Courier New").i16(8).i32(0);
  expected.i16(1).i16(0).i16(0).i16(0).i16(0).i16(0).i16(0).i16(0).i16(1).i16(0);  // cir_*, cil_*
  expected.i16(0).i16(0).i16(0).i16(0).i16(1).i16(0).i16(0);                       // want_*, price_*
  expected.i32(128 * 256 + 128).i32(128 * 65536).i32(0).i32(0).i32(0).i32(0);
  expected.i16(3).i16(1).i16(1).i16(0);  // startup category, want_format, want_auto, country
  EXPECT_EQ(win.file(), expected.bytes());
  EXPECT_EQ(win.ds->options.fontName, "Courier New");
  EXPECT_EQ(win.ds->options.fontSize, 8);
  EXPECT_EQ(win.ds->options.startupCategory, 3);
}

TEST(UserOptionsWindow, RefusalsLeaveOptionsAndFileAlone) {
  struct Case {
    std::function<void(Window&)> change;
    QString message;
  } cases[] = {
      {[](Window& w) { w.box("want_auto").click(); }, "Auto want report not available for 2 line format"},
      // Canada's only shown type is Loonies; Mexico has none.
      {[](Window& w) { w.combo("combo5").setCurrentIndex(3); }, "No displayable categories for this country"},
      {[](Window& w) { w.typeSize(QString::fromUtf8("1\xE2\x82\xAC\xE2\x98\x85")); },
       QString::fromUtf8("Size cannot hold \"\xE2\x98\x85\": the data files keep only Western European "
                         "(Windows-1252) characters.")},
  };
  for (const Case& k : cases) {
    Window win;
    const auto before = win.file();
    const store::UserOptions options = win.ds->options;
    k.change(win);
    win.save();
    EXPECT_EQ(win.audit(), k.message);
    EXPECT_EQ(win.boxes.beeps, 1);
    EXPECT_EQ(win.file(), before);
    EXPECT_EQ(win.ds->options.want_auto, options.want_auto);
    EXPECT_EQ(win.ds->options.countryFilter, options.countryFilter);
  }
}

TEST(UserOptionsWindow, ANewCountryMovesTheCurrentCategoryToItsFirstShownType) {
  Window win;
  ASSERT_EQ(win.ds->state.currentCategory, 0);
  // Canada: Maple Leaf is skipped, so Loonies becomes current.
  win.combo("combo5").setCurrentIndex(2);
  win.save();
  EXPECT_EQ(win.audit(), "OPTIONS SAVED");
  EXPECT_EQ(win.ds->options.countryFilter, 2);
  EXPECT_EQ(win.ds->state.currentCategory, 2);
  EXPECT_EQ(win.ds->nameList.names, (std::vector<std::string>{"Loonies"}));

  // "All" always passes and moves to the first shown type of all.
  win.combo("combo5").setCurrentIndex(0);
  win.save();
  EXPECT_EQ(win.audit(), "OPTIONS SAVED");
  EXPECT_EQ(win.ds->options.countryFilter, 0);
  EXPECT_EQ(win.ds->state.currentCategory, 0);

  // Saved again without a new country, the current category stays.
  win.ds->selectCategory(3);
  win.box("cir_lines").click();
  win.save();
  EXPECT_EQ(win.ds->state.currentCategory, 3);
}

TEST(UserOptionsWindow, WithoutAPrinterTheFontIsKept) {
  fixtures::DataSetBuilder b = catalogue();
  b.option("fontSize", 10);
  Window win(b, false);
  QComboBox& fonts = win.combo("Combo1");
  EXPECT_EQ(fonts.count(), 1);
  EXPECT_EQ(fonts.currentText(), "No Printer Available");
  EXPECT_FALSE(fonts.isEnabled());
  auto* size = child<QLineEdit>(*win.w, "fontsizebox");
  EXPECT_EQ(size->text(), "N/A");
  win.box("cir_page").click();
  win.save();
  EXPECT_EQ(win.audit(), "OPTIONS SAVED");
  EXPECT_EQ(win.ds->options.fontName, "Courier");
  EXPECT_EQ(win.ds->options.fontSize, 10);
  EXPECT_EQ(win.ds->options.cir_page, 1);
}

TEST(UserOptionsWindow, EscapeLeavesWithoutSaving) {
  Window win;
  const auto before = win.file();
  win.box("cir_page").click();
  QTest::keyClick(&win.box("cir_page"), Qt::Key_Escape);
  EXPECT_FALSE(win.w->isVisible());
  EXPECT_EQ(win.file(), before);
  EXPECT_EQ(win.ds->options.cir_page, 0);
  EXPECT_EQ(win.services.statusText, "");
}

}  // namespace
