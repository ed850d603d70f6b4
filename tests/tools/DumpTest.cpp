#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>
#include <regex>

#include "ToolFixtures.h"
#include "ToolRun.h"

using nlohmann::json;
using tooltest::runTool;

namespace {

json parseDump(const tooltest::Result& r) {
  json j = json::parse(r.out, nullptr, /*allow_exceptions=*/false);
  EXPECT_FALSE(j.is_discarded()) << "stdout is not JSON:\n" << r.out;
  return j;
}

std::vector<std::string> names(const std::map<std::string, std::vector<std::uint8_t>>& files) {
  std::vector<std::string> out;
  for (const auto& [n, b] : files) out.push_back(n);
  return out;
}

// FPOS of a full-form category entry that starts at `start`: two counted texts
// and two text(9) lie before 1ST.
int fposOf(int start, const std::string& desc, const std::string& type) {
  return start + 2 + static_cast<int>(desc.size()) + 9 + 2 + static_cast<int>(type.size()) + 9;
}
// Items 5 to 10 are six ints; the full form adds 62 bytes after them.
constexpr int kAfterFposFull = 12 + 62;

}  // namespace

TEST(Dump, FreshDirectoryStartsAnEmptyDataSet) {
  fixtures::TempDir dir;
  auto r = runTool({"dump", dir.path().string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  json j = parseDump(r);
  EXPECT_EQ(j["version"], 2);
  EXPECT_EQ(j["coinCounter"], 0);
  for (const char* empty : {"categories", "grades", "mintMarks", "varieties", "vendors", "notes"})
    EXPECT_EQ(j[empty], json::array()) << empty;
  EXPECT_EQ(j["priceHeader"], (json{{"E", 0}, {"Z", 0}, {"C", 0}}));
  EXPECT_EQ(j["gradingServices"], (json{"None", "ANACS", "NCI", "NGC", "PCGS", "Other"}));
  EXPECT_EQ(j["countries"], (json{"United States"}));
  const json& o = j["options"];
  EXPECT_EQ(o.size(), 26u);
  EXPECT_EQ(o["fontName"], "Courier");
  EXPECT_EQ(o["fontSize"], 8);
  EXPECT_EQ(o["gridBackColor"], 16776960);  // light cyan: 255 green + 255 blue
  for (const auto& [k, v] : o.items()) {
    if (k == "fontName" || k == "fontSize" || k == "gridBackColor") continue;
    EXPECT_EQ(v, 0) << k;
  }
  EXPECT_EQ(j["inventory"], (json{{"open", true},
                                  {"error", 0},
                                  {"nextEntry", 1},
                                  {"entries", json::array()},
                                  {"orders", json::array()},
                                  {"wants", json::array()},
                                  {"others", json::array()},
                                  {"comments", json::array()}}));

  // The files start-up creates, and nothing else.
  auto files = tooltest::snapshot(dir.path());
  EXPECT_EQ(names(files), tooltest::startupFiles());
  EXPECT_EQ(files["brentax.usr"].size(), 95u);

  // The default directory is the current one; a second start finds the data set
  // as the first left it and changes nothing.
  auto again = runTool({"dump"}, dir.path());
  EXPECT_EQ(again.exitCode, 0);
  EXPECT_EQ(again.out, r.out);
  EXPECT_EQ(tooltest::snapshot(dir.path()), files);
}

TEST(Dump, Version2SetShowsEveryTableAndChangesNothing) {
  fixtures::TempDir dir;
  tooltest::realisticSet().write(dir.path());
  auto before = tooltest::snapshot(dir.path());
  auto r = runTool({"dump", dir.path().string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(tooltest::snapshot(dir.path()), before);
  json j = parseDump(r);

  // The members in the order of the contract.
  const char* order[] = {"\"version\"", "\"coinCounter\"", "\"categories\"", "\"grades\"", "\"mintMarks\"",
                         "\"varieties\"", "\"priceHeader\"", "\"vendors\"", "\"gradingServices\"", "\"countries\"",
                         "\"notes\"", "\"options\"", "\"inventory\""};
  std::size_t at = 0;
  for (const char* key : order) {
    std::size_t p = r.out.find(std::string("\n  ") + key);
    ASSERT_NE(p, std::string::npos) << key;
    EXPECT_GT(p, at) << key << " out of order";
    at = p;
  }

  EXPECT_EQ(j["version"], 2);
  EXPECT_EQ(j["coinCounter"], 6);  // four coins and a placeholder took 1 .. 5
  ASSERT_EQ(j["categories"].size(), 3u);
  const json& wheat = j["categories"][0];
  const int fpos1 = fposOf(3, "Small Cents", "Lincoln Wheat");
  const int start2 = fpos1 + kAfterFposFull;
  EXPECT_EQ(wheat, (json{{"SEQ", 1},
                         {"CATdesc", "Small Cents"},
                         {"CATyrs", "1909-1958"},
                         {"TYPE", "Lincoln Wheat"},
                         {"TYPEyrs", "1909-1958"},
                         {"firstCoin", 1},
                         {"GRAD", 1},
                         {"TEXT", 2},
                         {"COMP", 3},
                         {"SER", 1},
                         {"CNT", 3},
                         {"country", 0},
                         {"skip", 0},
                         {"defaultPrice", 0.25},
                         {"obverseFile", ""},
                         {"reverseFile", ""},
                         {"FPOS", fpos1},
                         {"CPOS", fpos1 + 10},
                         {"inv", 3},
                         {"firstEntry", 2},
                         {"qty", 4},
                         {"grading", "Wear on the wheat ears"},
                         {"history", "Designed by Victor D. Brenner"},
                         {"typeNotes", "Caf\xc3\xa9 au lait toning"},
                         {"template", {4, 12, 60}},
                         {"coins",
                          {{{"record", 1}, {"Unique", 1}, {"Year", 1909}, {"MM", 0}, {"Desc", 0}, {"exists", 0},
                            {"Mintage", 27995000}, {"PrcPos", 17},
                            {"prices", {{{"grade", 4}, {"price", 12.5}}, {{"grade", 12}, {"price", 0}},
                                        {{"grade", 60}, {"price", 0.1}}}}},
                           {{"record", 3}, {"Unique", 3}, {"Year", 1909}, {"MM", 1}, {"Desc", 0}, {"exists", 0},
                            {"Mintage", 0.1}, {"PrcPos", 0}, {"prices", json::array()}},
                           {{"record", 4}, {"Unique", 4}, {"Year", 1955}, {"MM", 0}, {"Desc", 1}, {"exists", 2},
                            {"Mintage", 20000}, {"PrcPos", 0}, {"prices", json::array()}}}}}));
  const json& jeff = j["categories"][1];
  EXPECT_EQ(jeff["FPOS"], fposOf(start2, "Nickels", "Jefferson"));
  EXPECT_EQ(jeff["TYPEyrs"], "1938-");
  EXPECT_EQ(jeff["GRAD"], 4);
  EXPECT_EQ(jeff["grading"], "");  // an empty counted text is read as written
  EXPECT_EQ(jeff["template"], (json{12, 60}));
  EXPECT_EQ(jeff["inv"], 1);
  EXPECT_EQ(jeff["firstEntry"], 5);
  EXPECT_EQ(jeff["coins"][0]["prices"], (json{{{"grade", 12}, {"price", 1.5}}}));
  const json& buffalo = j["categories"][2];
  EXPECT_EQ(buffalo["CNT"], 0);
  EXPECT_EQ(buffalo["firstCoin"], 5);
  EXPECT_EQ(buffalo["coins"], json::array());  // the placeholder is no coin
  EXPECT_EQ(buffalo["template"], json::array());
  EXPECT_EQ(buffalo["inv"], 0);

  EXPECT_EQ(j["grades"][0], (json{{"number", 4}, {"abbreviation", "G-4  "}, {"description", "Good"}}));
  EXPECT_EQ(j["grades"][2]["abbreviation"], "MS-60");
  EXPECT_EQ(j["mintMarks"], (json{{{"code", "  "}, {"description", "None"}}, {{"code", "D "}, {"description", "Denver"}}}));
  EXPECT_EQ(j["varieties"], (json{"", "Doubled Die"}));
  EXPECT_EQ(j["priceHeader"], (json{{"E", 4}, {"Z", 1}, {"C", 2}}));

  ASSERT_EQ(j["vendors"].size(), 2u);
  EXPECT_EQ(j["vendors"][0], (json{{"name", "Coin Shop"}, {"address", ""}, {"address2", ""}, {"city", ""},
                                   {"state", ""}, {"postalCode", ""}, {"phone", ""}, {"phone2", ""}, {"fax", ""},
                                   {"customerNo", ""}, {"country", 0}, {"comment", "Good dealer"}}));
  EXPECT_EQ(j["vendors"][1]["name"], "Mail Order");
  EXPECT_EQ(j["vendors"][1]["comment"], "");  // no extension record
  EXPECT_EQ(j["notes"], (json{{{"key", "Mint visits"}, {"text", "Denver 1999"}},
                              {{"key", "Wishlist"}, {"text", "1909-S VDB"}}}));

  const json& inv = j["inventory"];
  EXPECT_EQ(inv["open"], true);
  EXPECT_EQ(inv["error"], 0);
  EXPECT_EQ(inv["nextEntry"], 5);
  ASSERT_EQ(inv["entries"].size(), 4u);  // the deleted record 4 is left out
  EXPECT_EQ(inv["entries"][0],
            (json{{"record", 2}, {"CAT", 1}, {"COIN", 1}, {"UNQ", 1}, {"QTY", 2}, {"GRD", 4}, {"ST", 1},
                  {"catalogNo", "C-1"}, {"location", "Box 1"}, {"purchaseDate", 45000}, {"purchasePrice", 1.5},
                  {"certNo", "12345"}, {"commentNo", 1}, {"sellQuantity", 0}, {"sellDate", 0}, {"sellPrice", 0},
                  {"source", 1}, {"certService", 3}, {"NKey", 3}, {"PKey", 0}}));
  std::vector<int> records;
  for (const auto& e : inv["entries"]) records.push_back(e["record"]);
  EXPECT_EQ(records, (std::vector<int>{2, 3, 5, 6}));
  EXPECT_EQ(inv["entries"][3]["NKey"], 0);
  EXPECT_EQ(inv["entries"][3]["PKey"], 3);
  EXPECT_EQ(inv["entries"][3]["sellDate"], 45100);
  EXPECT_EQ(inv["orders"], (json{3}));
  EXPECT_EQ(inv["wants"], (json{{{"record", 5}, {"coin", 2}, {"cat", 2}}}));
  EXPECT_EQ(inv["others"], (json{6}));
  EXPECT_EQ(inv["comments"], (json{{{"position", 3}, {"key", 1}, {"date", 45001}, {"text", "Nice toning"}},
                                   {{"position", 24}, {"key", 2}, {"date", 45002}, {"text", ""}},
                                   {{"position", 32}, {"key", 3}, {"date", 45003}, {"text", "want one"}}}));
}

TEST(Dump, NumbersAreTheShortestTextOfTheirOwnType) {
  fixtures::TempDir dir;
  tooltest::realisticSet().write(dir.path());
  // The Jefferson price (entry at 57, its single at 59) becomes a NaN, as a
  // damaged file may hold; JSON has no NaN.
  tooltest::patch(dir, "brentax.db6", 58, fixtures::ByteWriter().f32(std::nanf("")).bytes());
  auto r = runTool({"dump", dir.path().string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  json j = parseDump(r);

  auto has = [&](const std::string& pattern) { return std::regex_search(r.out, std::regex(pattern)); };
  EXPECT_TRUE(has(R"("price": 12\.5\s*\})"));
  EXPECT_TRUE(has(R"("price": 0\.1\s*\})"));         // a single 0.1, not its double widening
  EXPECT_TRUE(has(R"("sellPrice": 0\.1,)"));
  EXPECT_TRUE(has(R"("defaultPrice": 0\.25,)"));
  EXPECT_TRUE(has(R"("Mintage": 0\.1,)"));           // a double 0.1
  EXPECT_TRUE(has(R"("Mintage": 27995000,)"));
  EXPECT_EQ(r.out.find("0.100000001"), std::string::npos);
  EXPECT_TRUE(j["categories"][1]["coins"][0]["prices"][0]["price"].is_null());
  EXPECT_EQ(static_cast<float>(j["inventory"]["entries"][3]["sellPrice"].get<double>()), 0.1f);
}

TEST(Dump, Version0SetIsUpgradedAndItsVendorsConverted) {
  fixtures::TempDir dir;
  fixtures::DataSetBuilder b;
  b.version(0).grade(4, "G-4", "Good");
  int c = b.category({.desc = "Small Cents", .type = "Lincoln Wheat", .typeYears = "1909-1958", .templ = {4}});
  b.coin(c, {.year = 1909, .mintage = 27995000});
  // At version 0 certNo holds the purchase source.
  b.entry({.category = c, .coin = 0, .grade = 4, .certNo = "Joe Coins"});
  b.entry({.category = c, .coin = 0, .grade = 4});
  b.entry({.category = c, .coin = 0, .grade = 4, .certNo = "Joe Coins"});
  b.write(dir.path());
  // ... and oldService (offset 60) the grading service as one digit.
  tooltest::patch(dir, "brentax.cdb", 90 + 60, {'3'});
  ASSERT_FALSE(dir.exists("brentax.db7"));

  auto r = runTool({"dump", dir.path().string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto errLines = tooltest::lines(r.err);
  ASSERT_EQ(errLines.size(), 2u) << r.err;
  EXPECT_EQ(errLines[0].rfind("information: A new vendor table is being created from purchase sources", 0), 0u);
  EXPECT_EQ(errLines[1].rfind("information: Conversion is now complete.", 0), 0u);

  json j = parseDump(r);
  EXPECT_EQ(j["version"], 2);
  const json& cat = j["categories"][0];
  EXPECT_EQ(cat["coins"][0]["Mintage"], 27995000);  // moved from the old single
  EXPECT_EQ(cat["country"], 0);
  EXPECT_EQ(cat["defaultPrice"], 0);
  ASSERT_EQ(j["vendors"].size(), 1u);
  EXPECT_EQ(j["vendors"][0]["name"], "Joe Coins");
  const json& e = j["inventory"]["entries"];
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[0]["source"], 1);
  EXPECT_EQ(e[0]["certNo"], "");
  EXPECT_EQ(e[0]["certService"], 3);
  EXPECT_EQ(e[1]["source"], 0);
  EXPECT_EQ(e[1]["certService"], 0);
  EXPECT_EQ(e[2]["source"], 1);

  // The files in the new form: the category entry with items 11 to 20, the
  // header at version 2, one extension record per vendor.
  EXPECT_EQ(dir.size("brentax.db1"), 2 + (fposOf(3, "Small Cents", "Lincoln Wheat") - 3) + kAfterFposFull);
  auto cdb = dir.read("brentax.cdb");
  float version;
  std::memcpy(&version, cdb.data() + 34, 4);
  EXPECT_EQ(version, 2.0f);
  EXPECT_EQ(dir.size("brentax.d7a"), 352);
  EXPECT_EQ(dir.size("brentax.db7"), 219);
}

TEST(Dump, WrongSignatureLeavesTheInventoryClosedAndUntouched) {
  fixtures::TempDir dir;
  tooltest::realisticSet().write(dir.path());
  tooltest::patch(dir, "brentax.cdb", 20, fixtures::ByteWriter().text("brentax", 10).bytes());
  auto before = tooltest::snapshot(dir.path());
  auto r = runTool({"dump", dir.path().string()});
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_NE(r.err.find("Invalid BRENTAX inventory file"), std::string::npos) << r.err;
  EXPECT_EQ(tooltest::snapshot(dir.path()), before);
  json j = parseDump(r);
  EXPECT_EQ(j["inventory"], (json{{"open", false},
                                  {"error", 1234},
                                  {"nextEntry", 0},
                                  {"entries", json::array()},
                                  {"orders", json::array()},
                                  {"wants", json::array()},
                                  {"others", json::array()},
                                  {"comments", json::array()}}));
  EXPECT_EQ(j["categories"].size(), 3u);
  EXPECT_EQ(j["categories"][0]["inv"], 0);
}

TEST(Dump, DamagedStartupFileExits3AfterItsMessage) {
  fixtures::TempDir dir;
  tooltest::realisticSet().write(dir.path());
  // The grade table says three grades, but the file ends inside the first.
  tooltest::resize(dir, "brentax.db4", 22);
  auto r = runTool({"dump", dir.path().string()});
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_NE(r.err.find("stop: "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("brentax.db4"), std::string::npos) << r.err;
  json j = parseDump(r);
  EXPECT_EQ(j["inventory"]["open"], true);
  EXPECT_EQ(j["grades"], json::array());
}

TEST(ToolArguments, BadArgumentsAreUsageErrors) {
  fixtures::TempDir dir;
  const std::string d = dir.path().string();
  const std::string missing = (dir / "no-such-dir").string();
  const std::string file = (dir / "plain-file").string();
  dir.write("plain-file", {1, 2, 3});
  const std::vector<std::vector<std::string>> cases = {
      {"--bogus"}, {"-x", d}, {d, d}, {missing}, {file},
  };
  for (const char* command : {"dump", "check"}) {
    for (const auto& extra : cases) {
      std::vector<std::string> args = {command};
      args.insert(args.end(), extra.begin(), extra.end());
      auto r = runTool(args);
      std::string shown = command;
      for (const auto& a : extra) shown += " " + a;
      EXPECT_EQ(r.exitCode, 2) << shown;
      EXPECT_EQ(r.out, "") << shown;
      EXPECT_NE(r.err.find("usage"), std::string::npos) << shown;
    }
  }
  // Nothing was created on the way.
  EXPECT_FALSE(std::filesystem::exists(missing));
  EXPECT_EQ(tooltest::snapshot(dir.path()).size(), 1u);
}
