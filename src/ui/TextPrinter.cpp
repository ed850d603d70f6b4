#include "ui/TextPrinter.h"

namespace ui {

int TextPrinter::fontCount() {
  if (!available_) throw PrintError("No printer is available");
  return static_cast<int>(fonts_.size());
}

std::string TextPrinter::fontName(int index) {
  if (!available_) throw PrintError("No printer is available");
  if (index < 0 || index >= static_cast<int>(fonts_.size()))
    throw PrintError("The printer has no font number " + std::to_string(index));
  return fonts_[static_cast<std::size_t>(index)];
}

double TextPrinter::textHeight(std::string_view text) {
  (void)text;
  return 1;
}

double TextPrinter::textWidth(std::string_view text) { return static_cast<double>(text.size()); }

void TextPrinter::failAtPrint(int n, std::string description) {
  failCountdown_ = n > 0 ? n : 0;
  failDescription_ = std::move(description);
}

void TextPrinter::print(std::string_view text, bool endLine, int column) {
  if (failCountdown_ > 0 && --failCountdown_ == 0) throw PrintError(failDescription_);

  beginLine();
  if (column > 0) {
    auto target = static_cast<std::size_t>(column - 1);
    // A column left of where the line already stands cannot be reached on
    // this line; like a printer's tab the text goes to that column of the next.
    if (x_ > target) {
      finishLine();
      beginLine();
    }
    x_ = target;
  }
  if (!text.empty()) {
    if (line_.size() < x_ + text.size()) line_.resize(x_ + text.size(), ' ');
    line_.replace(x_, text.size(), text);
    x_ += text.size();
  }
  if (endLine) finishLine();
}

void TextPrinter::newPage() {
  endPendingLine();
  // A new page asked for on a page that has not been started yet (right after
  // another new page) leaves that page blank, as it does on paper.
  if (!pageOpen_) openPage();
  closePage();
}

void TextPrinter::endDoc() {
  endPendingLine();
  if (pageOpen_) closePage();
  if (!jobOpen_) return;

  std::string job;
  for (std::size_t p = 0; p < pages_.size(); ++p) {
    if (p > 0) job += "\f\n";
    for (const auto& line : pages_[p]) {
      job += line;
      job += '\n';
    }
  }
  pageCount_ += static_cast<int>(pages_.size());
  pages_.clear();
  jobOpen_ = false;

  // A new job starts on a new sheet.
  std::string separated = jobs_.empty() ? job : "\f\n" + job;
  output_ += separated;
  if (sink_ != nullptr) {
    *sink_ << separated;
    sink_->flush();
  }
  jobs_.push_back(std::move(job));
}

void TextPrinter::clearOutput() {
  output_.clear();
  jobs_.clear();
  pageCount_ = 0;
}

// The page is started when its first line is, and a full page ends only when
// a further line needs room: a report that fills the last line and then asks
// for a new page gets no blank page in between.
void TextPrinter::beginLine() {
  if (!pageOpen_) openPage();
  if (lineStarted_) return;
  if (lines_.size() >= static_cast<std::size_t>(kPageLines)) {
    closePage();
    openPage();
  }
  lineStarted_ = true;
}

void TextPrinter::finishLine() {
  beginLine();
  auto end = line_.find_last_not_of(' ');
  line_.erase(end == std::string::npos ? 0 : end + 1);
  lines_.push_back(std::move(line_));
  line_.clear();
  x_ = 0;
  lineStarted_ = false;
}

// Text printed without ending its line stays on the page when the page or the
// job ends; a line on which nothing was printed is no line.
void TextPrinter::endPendingLine() {
  if (lineStarted_ && (x_ > 0 || !line_.empty()))
    finishLine();
  else
    lineStarted_ = false;
}

void TextPrinter::openPage() {
  jobOpen_ = true;
  pageOpen_ = true;
  lines_.clear();
}

void TextPrinter::closePage() {
  pages_.push_back(std::move(lines_));
  lines_.clear();
  pageOpen_ = false;
}

}  // namespace ui
