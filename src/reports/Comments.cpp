#include "reports/Comments.h"

#include "store/Encoding.h"

namespace reports {

std::string commentText(store::DataSet& ds, int commentNo) {
  if (commentNo == 0) return {};
  const store::CommentSlot* slot = nullptr;
  for (const auto& s : ds.commentIndex) {
    if (s.key == commentNo) {
      slot = &s;
      break;
    }
  }
  if (slot == nullptr) return {};
  std::uint8_t head[2];
  ds.commentFile.readAt(slot->position - 1, head, 2);
  int length = store::getInt(head) - 6;
  if (length <= 0) return {};
  std::string text(static_cast<std::size_t>(length), ' ');
  ds.commentFile.readAt(slot->position - 1 + 8, text.data(), text.size());
  for (char& ch : text)
    if (ch == '\b' || ch == '\t' || ch == '\n' || ch == '\r') ch = ' ';
  return text;
}

std::vector<std::string> wrapComment(std::string_view text, int width) {
  std::vector<std::string> lines;
  if (width < 1) width = 1;
  auto w = static_cast<std::size_t>(width);
  // A piece made only of blanks prints no line, so a comment of blanks (a
  // shortened comment keeps its old length in blanks) prints nothing at all.
  auto emit = [&lines](std::string_view piece) {
    std::string line = store::trimRight(store::trimLeft(piece));
    if (!line.empty()) lines.push_back(std::move(line));
  };
  while (text.size() > w) {
    std::size_t blank = text.substr(0, w).find_last_of(' ');
    if (blank == std::string_view::npos) {
      emit(text.substr(0, w));
      text.remove_prefix(w);
    } else {
      emit(text.substr(0, blank));
      text.remove_prefix(blank + 1);
    }
  }
  emit(text);
  return lines;
}

void printComment(PageModel& page, int commentNo, int width) {
  std::string text = commentText(page.data(), commentNo);
  if (text.empty()) return;
  for (const std::string& line : wrapComment(text, width)) {
    page.printer().print(line, true, 9);
    page.lineCount += 1;
  }
}

}  // namespace reports
