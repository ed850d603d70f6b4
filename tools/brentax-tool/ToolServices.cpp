#include "brentax-tool/ToolServices.h"

#include "store/CodePage.h"

namespace tool {

std::string oneLine(const std::string& text) {
  std::string s;
  s.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char ch = text[i];
    if (ch == '\r') {
      s += ' ';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (ch == '\n') {
      s += ' ';
    } else {
      s += ch;
    }
  }
  return store::cp1252ToUtf8(s);
}

bool ToolServices::messageBox(store::MessageStyle style, const std::string& text) {
  const char* prefix = "information: ";
  switch (style) {
    case store::MessageStyle::Stop: prefix = "stop: "; break;
    case store::MessageStyle::Confirm: prefix = "confirm: "; break;
    case store::MessageStyle::Information: prefix = "information: "; break;
    case store::MessageStyle::Warning: prefix = "warning: "; break;
  }
  err_ << prefix << oneLine(text) << '\n';
  ++messageCount;
  return true;
}

}  // namespace tool
