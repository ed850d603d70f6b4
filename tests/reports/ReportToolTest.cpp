// brentax-tool report, run as a user runs it: exit code, stdout, stderr.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "ReportTestSupport.h"
#include "reports/Formats.h"

using namespace reporttest;

namespace {

struct Result {
  int exitCode = -1;
  std::string out, err;
};

Result runTool(std::vector<std::string> args) {
  fixtures::TempDir outDir;
  const std::string outPath = (outDir / "out").string(), errPath = (outDir / "err").string();
  args.insert(args.begin(), BRENTAX_TOOL_PATH);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = ::fork();
  if (pid == 0) {
    int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(out, 1);
    ::dup2(err, 2);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  auto slurp = [](const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), slurp(outPath), slurp(errPath)};
}

std::string today() { return reports::formatHeaderDate(store::today()); }

// Two categories; the second, the startup category, has a Windows-1252 name.
fixtures::DataSetBuilder twoCategories() {
  fixtures::DataSetBuilder b = catalogue();
  int wheat = b.category(category("Small Cents", "Lincoln Wheat", {4}));
  int franc = b.category(category("Fran\xE7" "ais", "Semeuse", {12}));
  b.coin(wheat, {.year = 1909});
  b.coin(franc, {.year = 1920, .mm = 1});
  b.entry({.category = franc, .coin = 0, .qty = 3, .grade = 12});
  b.startupCategory(franc);
  return b;
}

TEST(ReportTool, PrintsTheStartupCategoryAsUtf8Text) {
  fixtures::TempDir dir;
  fixtures::DataSetBuilder b = twoCategories();
  b.write(dir.path());

  Result r = runTool({"report", "inventory", dir.path().string()});

  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, text({"BRENTAX  Coin Inventory Report as of " + today(), "", "Fran\xC3\xA7" "ais - Semeuse (1909-1958)",
                         "", at({{11, " F-12"}, {29, " F-12"}}), "", at({{1, "1920-D"}, {15, "3"}})}));
}

TEST(ReportTool, CategoryOptionPicksByPosition) {
  fixtures::TempDir dir;
  fixtures::DataSetBuilder b = twoCategories();
  b.write(dir.path());

  Result r = runTool({"report", "mintage", dir.path().string(), "--category", "1"});

  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, text({"BRENTAX  Coin Mintages as of " + today(), "", "Small Cents - Lincoln Wheat (1909-1958)", "",
                         "1909"}));
}

TEST(ReportTool, AllCategoriesRunsTheCatalogue) {
  fixtures::TempDir dir;
  fixtures::DataSetBuilder b = twoCategories();
  b.option("cir_cattype", 1).option("cir_page", 1);
  b.write(dir.path());

  Result r = runTool({"report", "inventory", "--all", dir.path().string()});

  EXPECT_EQ(r.exitCode, 0) << r.err;
  std::vector<std::string> p = pages(r.out);
  ASSERT_EQ(p.size(), 2u) << r.out;
  EXPECT_NE(p[0].find("Small Cents - Lincoln Wheat"), std::string::npos);
  EXPECT_NE(p[1].find("Semeuse"), std::string::npos);
}

// The auto want listing is not offered over the catalogue: the program's
// message, nothing printed, no failure.
TEST(ReportTool, AutoWantOverAllCategoriesGivesTheMessage) {
  fixtures::TempDir dir;
  fixtures::DataSetBuilder b = twoCategories();
  b.write(dir.path());

  Result r = runTool({"report", "autowant", dir.path().string(), "--all"});

  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "information: Auto want report not available for all categories.  Use Print Want icon from Coin "
            "Inventory panel.\n");
}

TEST(ReportTool, UsageErrors) {
  fixtures::TempDir dir;
  fixtures::DataSetBuilder b = twoCategories();
  b.write(dir.path());
  const std::string d = dir.path().string();
  std::vector<std::vector<std::string>> cases = {
      {"report"},
      {"report", "grades", d},
      {"report", "inventory", d, "--all", "--category", "1"},
      {"report", "inventory", d, "--category", "0"},
      {"report", "inventory", d, "--category", "x"},
      {"report", "inventory", d, "--category", "3"},
      {"report", "inventory", d, "--pdf"},
      {"report", "inventory", d, "--colour"},
      {"report", "inventory", d, d},
      {"report", "mintage", d, "--all"},
      {"report", "inventory", (dir / "missing").string()},
  };
  for (const auto& args : cases) {
    Result r = runTool(args);
    EXPECT_EQ(r.exitCode, 2) << args.back();
    EXPECT_EQ(r.out, "") << args.back();
    EXPECT_NE(r.err.find("usage:"), std::string::npos) << args.back();
  }
}

TEST(ReportTool, InventoryWithoutSignatureIsNotOpened) {
  fixtures::TempDir dir;
  fixtures::DataSetBuilder b = twoCategories();
  b.write(dir.path());
  std::vector<std::uint8_t> inv = dir.read("brentax.cdb");
  inv[20] = 'X';  // the signature field of the header record
  dir.write("brentax.cdb", inv);

  Result r = runTool({"report", "inventory", dir.path().string()});

  EXPECT_EQ(r.exitCode, 3);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("Invalid BRENTAX inventory file"), std::string::npos) << r.err;
}

TEST(ReportTool, PdfGoesIntoTheNamedFile) {
  fixtures::TempDir dir;
  fixtures::DataSetBuilder b = twoCategories();
  b.write(dir.path());
  fixtures::TempDir outDir;
  const std::string pdf = (outDir / "report.pdf").string();

  Result r = runTool({"report", "inventory", dir.path().string(), "--pdf", pdf});

  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "");
  // The platform may note its own set-up on stderr; no report failure may appear.
  EXPECT_EQ(r.err.find("stop: "), std::string::npos) << r.err;
  std::vector<std::uint8_t> bytes = outDir.read("report.pdf");
  ASSERT_GT(bytes.size(), 4u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "%PDF");
}

}  // namespace
