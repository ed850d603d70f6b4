#pragma once
// The only way the data store reaches the screen: the main window implements
// this interface; tests and brentax-tool use RecordingServices. Texts are
// Windows-1252 bytes; a carriage return ("\r") separates lines in messages.

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace store {

enum class MessageStyle {
  Stop,         // critical icon, OK
  Confirm,      // question icon, OK and Cancel, Cancel the default
  Information,  // information icon, OK
  Warning,      // exclamation icon, OK
};

class Services {
 public:
  virtual ~Services() = default;

  // Enabled state of the eight top-level menu titles.
  virtual void DisableMainMenus() = 0;
  virtual void EnableMainMenus() = 0;
  // Stores the text as the status text and shows it in the status panel.
  virtual void SetStatus(const std::string& text) = 0;

  // The message window msgform: Label1 carries the progress text; Label2 (red,
  // hidden at first) a second line or a failure text; the OK button is shown
  // only with a failure.
  virtual void showMessageWindow(const std::string& label1) = 0;
  virtual void setMessageWindowLabel2(const std::string& text) = 0;
  virtual void showMessageWindowFailure(const std::string& label2) = 0;
  virtual void hideMessageWindow() = 0;

  // A message box titled with the window title. Returns true for OK (every
  // style but Confirm has only OK).
  virtual bool messageBox(MessageStyle style, const std::string& text) = 0;

  // Asks the main window to reopen the inventory once control returns to the
  // event loop.
  virtual void requestInventoryReopen() = 0;

  // Hourglass pointer on or off.
  virtual void setBusy(bool busy) { (void)busy; }
};

// A Services implementation that records every call and answers confirm boxes
// from a script (OK when the script is empty).
class RecordingServices : public Services {
 public:
  struct Message {
    MessageStyle style;
    std::string text;
  };

  void DisableMainMenus() override { ++disableCount; menusEnabled = false; }
  void EnableMainMenus() override { ++enableCount; menusEnabled = true; }
  void SetStatus(const std::string& text) override {
    statusText = text;
    statusHistory.push_back(text);
  }
  void showMessageWindow(const std::string& label1) override {
    messageWindowVisible = true;
    messageLabel1 = label1;
    messageWindowHistory.push_back(label1);
  }
  void setMessageWindowLabel2(const std::string& text) override { messageLabel2 = text; }
  void showMessageWindowFailure(const std::string& label2) override {
    messageWindowVisible = true;
    messageLabel2 = label2;
    failureShown = true;
  }
  void hideMessageWindow() override { messageWindowVisible = false; }
  bool messageBox(MessageStyle style, const std::string& text) override {
    messages.push_back({style, text});
    if (onMessage) onMessage(style, text);
    if (style != MessageStyle::Confirm) return true;
    if (answers.empty()) return true;
    bool a = answers.front();
    answers.pop_front();
    return a;
  }
  void requestInventoryReopen() override { ++reopenRequests; }
  void setBusy(bool busy) override { this->busy = busy; }

  // Scripted answers for confirm boxes, oldest first (true = OK).
  std::deque<bool> answers;
  std::function<void(MessageStyle, const std::string&)> onMessage;

  std::vector<Message> messages;
  std::vector<std::string> statusHistory;
  std::vector<std::string> messageWindowHistory;
  std::string statusText;
  std::string messageLabel1;
  std::string messageLabel2;
  bool messageWindowVisible = false;
  bool failureShown = false;
  bool menusEnabled = true;
  bool busy = false;
  int disableCount = 0;
  int enableCount = 0;
  int reopenRequests = 0;
};

}  // namespace store
