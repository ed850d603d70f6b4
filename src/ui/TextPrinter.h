#pragma once
// A printer with fixed metrics that prints into text: the page is 66 lines of
// 93 characters and every character is one unit wide and one unit high, so a
// report lays out on it exactly as on a fixed-pitch printer. brentax-tool
// writes its report output through it and the report tests read its pages.
//
// Output form: a finished job is its pages' lines, each without trailing
// blanks and ended by "\n"; a line holding a single form feed ("\f") stands
// between two pages, and between two jobs. Bold is ignored.

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "ui/Printing.h"

namespace ui {

class TextPrinter : public Printer {
 public:
  static constexpr int kPageLines = 66;
  static constexpr int kPageColumns = 93;

  TextPrinter() = default;
  // Every finished job is also written to sink at its endDoc.
  explicit TextPrinter(std::ostream& sink) : sink_(&sink) {}

  int fontCount() override;
  std::string fontName(int index) override;

  void setFontName(const std::string& name) override { fontName_ = name; }
  void setFontSize(double points) override { fontSize_ = points; }
  void setFontBold(bool bold) override { bold_ = bold; }
  std::string currentFontName() const override { return fontName_; }
  double currentFontSize() const override { return fontSize_; }
  bool currentFontBold() const { return bold_; }

  double textHeight(std::string_view text) override;
  double textWidth(std::string_view text) override;
  double pageHeight() override { return kPageLines; }
  double pageWidth() override { return kPageColumns; }

  void print(std::string_view text, bool endLine = true, int column = 0) override;
  void newPage() override;
  void endDoc() override;

  void setJobName(const std::string& name) override { jobName_ = name; }
  const std::string& jobName() const { return jobName_; }

  // --- what a test or the tool sets up -------------------------------------
  // The font list the printer offers ("Courier" alone unless set).
  void setFontList(std::vector<std::string> names) { fonts_ = std::move(names); }
  // Without a printer the font list cannot be read: fontCount and fontName
  // throw PrintError, which is how start-up learns that nothing can print.
  void setPrinterAvailable(bool available) { available_ = available; }
  // The n-th print() call from now (1 = the next one) throws
  // PrintError(description) without printing anything; it fails once.
  // n = 0 cancels a failure still waiting.
  void failAtPrint(int n, std::string description = "Printer not ready");
  void setSink(std::ostream* sink) { sink_ = sink; }

  // --- what was printed ----------------------------------------------------
  // Every finished job, in the output form above.
  const std::string& output() const { return output_; }
  // The finished jobs one by one.
  const std::vector<std::string>& jobs() const { return jobs_; }
  // Pages of all finished jobs.
  int pageCount() const { return pageCount_; }
  // True between the first text of a job and its endDoc.
  bool jobOpen() const { return jobOpen_; }
  // Forgets the finished jobs (the job in progress is kept).
  void clearOutput();

 private:
  void beginLine();
  void finishLine();
  void endPendingLine();
  void openPage();
  void closePage();

  std::vector<std::string> fonts_{"Courier"};
  bool available_ = true;
  std::string fontName_ = "Courier";
  double fontSize_ = 10;
  bool bold_ = false;
  std::string jobName_;

  int failCountdown_ = 0;
  std::string failDescription_;

  // The job in progress: finished pages, the lines of the open page, and the
  // line being printed with the position (0-based character) on it.
  std::vector<std::vector<std::string>> pages_;
  std::vector<std::string> lines_;
  std::string line_;
  std::size_t x_ = 0;
  bool jobOpen_ = false;
  bool pageOpen_ = false;
  bool lineStarted_ = false;

  std::ostream* sink_ = nullptr;
  std::string output_;
  std::vector<std::string> jobs_;
  int pageCount_ = 0;
};

}  // namespace ui
