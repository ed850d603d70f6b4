#pragma once
// The tool's answer to the store's screen services: message boxes go to stderr
// one per line, prefixed with their style, and a confirm question is answered
// OK. Texts are converted from Windows-1252 to UTF-8; the carriage returns that
// break a message into lines on screen become blanks, so one message stays on
// one line.

#include <iostream>

#include "store/Services.h"

namespace tool {

std::string oneLine(const std::string& cp1252Text);

class ToolServices : public store::Services {
 public:
  explicit ToolServices(std::ostream& err = std::cerr) : err_(err) {}
  void DisableMainMenus() override {}
  void EnableMainMenus() override {}
  void SetStatus(const std::string&) override {}
  void showMessageWindow(const std::string&) override {}
  void setMessageWindowLabel2(const std::string&) override {}
  // The message window's failure text (an "Open failed" of the inventory)
  // goes to stderr without a style prefix: it is not a message box.
  void showMessageWindowFailure(const std::string& label2) override { err_ << oneLine(label2) << '\n'; }
  void hideMessageWindow() override {}
  bool messageBox(store::MessageStyle style, const std::string& text) override;
  void requestInventoryReopen() override { ++reopenRequests; }

  int messageCount = 0;
  int reopenRequests = 0;

 private:
  std::ostream& err_;
};

// The message text as one line of UTF-8.
std::string oneLine(const std::string& cp1252Text);

}  // namespace tool
