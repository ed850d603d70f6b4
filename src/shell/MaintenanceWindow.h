#pragma once
// What every table maintenance window does the same way, in one place, so
// that a window built on it holds only its own controls and handlers:
//
//   1. Status line: on load the window puts its line into the main window's
//      status panel, puts it back whenever the window becomes active, and
//      empties the panel when it closes.
//   2. Main menu lock: windows that lock the main menus do so on load and
//      unlock them when they close.
//   3. checkOtherWindows: before an operation that changes data, the window
//      looks at its own set of other windows' pending-change flags and refuses
//      ("Save and/or close all other open screens ...") when one is set.
//   4. EXIT doubles as CANCEL: the exit button reads "E&XIT" while nothing is
//      edited and the window's cancel caption while an edit is pending.
//      Leaving with changes pending asks the window's question (OK discards
//      and closes, Cancel keeps the window open).
//   5. Closing by the frame's system menu asks the same question.
//   6. Escape anywhere in the window presses the exit button; a window may
//      take a step of its own first (beforeEscape).
//   7. After the window has closed itself from EXIT it asks the main window
//      to arrange its child windows (with the window's argument).
//   8. Message area: results and validation errors are shown in it, it is
//      hidden at the start of the next operation, and an error beeps and puts
//      the focus in the field it is about.
//   9. File work shows the hourglass (Hourglass, for the length of a scope).
//
// A window derives from MaintenanceWindow, describes itself once, and calls
// the helpers from its handlers:
//
//   MintMarks::MintMarks(store::DataSet& ds, QWidget* parent)
//       : shell::MaintenanceWindow(ds, {
//             .formName = "mm",
//             .caption = "Mint Mark Maintenance",
//             .helpContext = shell::help::kMintMarks,
//             .statusLine = "Maintain Mint Mark list",
//             .flag = store::Pending::MintMark,
//             .otherFlags = {store::Pending::Grade, store::Pending::Category, ...},
//             .question = "Changes have been made to the Mint Mark Table.  "
//                         "Choose OK to exit without saving.",
//         }, parent) {
//     ... build the controls ...
//     setExitButton(exitbutton);
//     setMessageArea(Label1);
//     Form_Load();
//   }
//   void MintMarks::Form_Load() { conventionsOnLoad(); fillLists(); }
//   void MintMarks::addbutton_Click() {
//     if (!checkOtherWindows()) return;
//     ...
//     showCancelCaption();
//     pending() = 2;
//   }
//   void MintMarks::exitbutton_Click() {
//     if (exitIsCancel()) { ... throw the edit away ...; showExitCaption(); return; }
//     exitWindow();               // asks the question when changes are pending
//   }
//   void MintMarks::discardChanges() { dataSet().LoadSmallTables(); }
//
// Dialogs a window opens run with ui::execModal and its buttons are
// connected with ui::onPress (ui/Modal.h): the window never goes while a
// dialog it owns runs, and does nothing while it is behind one.

#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "store/DataSet.h"
#include "ui/Pointer.h"

class QAbstractButton;
class QPushButton;

namespace shell {

class MDIForm1;

struct MaintenanceConventions {
  QString formName;        // objectName of the window ("Coin_maint", "mm")
  QString caption;         // window title
  int helpContext = -1;    // help topic for F1
  std::string statusLine;  // 1: the window's line in the status panel (Windows-1252)
  bool locksMainMenus = false;             // 2
  store::Pending flag = store::Pending::kCount;  // the window's own pending-change flag
  std::vector<store::Pending> otherFlags;  // 3: the flags checkOtherWindows tests
  std::string question;                    // 4, 5: asked before pending changes are dropped
  QString cancelCaption = QStringLiteral("&CANCEL");  // 4
  int arrangeAfterExit = 1;                // 7: argument of the arrangement after EXIT
};

class MaintenanceWindow : public QWidget {
  Q_OBJECT

 public:
  static constexpr const char* kExitCaption = "E&XIT";

  MaintenanceWindow(store::DataSet& ds, MaintenanceConventions conventions, QWidget* parent = nullptr);
  ~MaintenanceWindow() override;

  store::DataSet& dataSet() { return ds_; }
  const store::DataSet& dataSet() const { return ds_; }
  const MaintenanceConventions& conventions() const { return conventions_; }
  // The line the window shows in the status panel while it is active.
  const std::string& statusLine() const { return statusLine_; }
  // Shows the hourglass for the life of the object (file work).
  using Hourglass = ui::ScopedPointer;

 protected:
  // --- 1, 2: on load, activation, close ------------------------------------------
  // The load steps of the conventions: the window's status line shown, the
  // main menus locked when the window locks them. Call first in Form_Load.
  void conventionsOnLoad();
  // Changes the window's line (a mode of the window) and shows it.
  void setStatusLine(const std::string& line);
  // A window that sizes itself after its load, from what it shows, takes the
  // size it has now as the one it was laid out in.
  void keepDesignSize() { designSize_ = size(); }
  // Activation: shows the window's line again.
  virtual void Form_Activate();

  // --- 3 -----------------------------------------------------------------------------
  // True when no flag of the window's set is set; otherwise says so in a stop
  // box and returns false (the operation is abandoned).
  bool checkOtherWindows();
  // The window's own pending-change flag.
  std::int16_t& pending() { return ds_.flag(conventions_.flag); }

  // --- 4, 5, 7: EXIT, CANCEL and closing -----------------------------------------------
  void setExitButton(QPushButton* button);
  QPushButton* exitButton() const { return exitButton_; }
  void showCancelCaption();
  void showExitCaption(const QString& caption = QString::fromLatin1(kExitCaption));
  // True while the exit button shows the cancel caption.
  bool exitIsCancel() const;
  // A question in a confirm box (question icon, OK and Cancel, Cancel the
  // default); true for OK.
  static bool ask(const std::string& question);
  // The two questions that move one of n entries of a list (RESEQUENCE):
  // which one moves (1 to n), and which it is to follow (0 for the first
  // place). A wrong answer is asked again with its reason and the beep; an
  // empty answer cancels (no value). `noun` names the entries in the
  // reasons ("coin", "category").
  struct Move {
    int from = 0;
    int to = 0;
  };
  static std::optional<Move> askMove(const QString& title, const QString& fromPrompt, const QString& toPrompt,
                                     const QString& noun, int n);
  // Closes the window as EXIT does: the close asks the window's question when
  // changes are pending (Form_QueryUnload); once closed, the main window
  // arranges its child windows. False when the close was refused.
  bool exitWindow();
  // Whether the window holds changes that closing would throw away; by
  // default its own flag is non-zero.
  virtual bool hasPendingChanges() const;
  // Asked before any close: by default, when changes are pending, the
  // window's question; OK runs discardChanges() and clears the flag. False
  // refuses the close.
  virtual bool Form_QueryUnload();
  // Throws pending changes away (reads the window's file again).
  virtual void discardChanges() {}
  // The window's own steps once a close goes ahead, before the status panel
  // is emptied and the menus unlocked.
  virtual void Form_Unload() {}
  bool unloaded() const { return unloaded_; }

  // --- 6: keys --------------------------------------------------------------------------
  // Every key pressed in the window comes here first (key codes of
  // ui/Keys.h); true when the window took it. The default presses the exit
  // button on Escape, after beforeEscape().
  virtual bool Form_KeyDown(int key);
  // A window's own first step on Escape; true when it took the key (the exit
  // button is then not pressed).
  virtual bool beforeEscape() { return false; }
  // Lets the window see the keys of controls made after it was loaded.
  void previewKeysOf(QWidget* root);

  // --- 8: message area -------------------------------------------------------------------
  // A label or a text box that shows results and errors; hidden until a message.
  void setMessageArea(QWidget* area);
  QWidget* messageArea() const { return messageArea_; }
  void showMessage(const QString& text);
  // A validation error: shown, the beep, the focus in `field` (when given).
  void showError(const QString& text, QWidget* field);
  void hideMessage();
  QString message() const;
  // Typed text that the data files cannot hold: shows the refusal as an
  // error about `field` and returns true; false when the text fits.
  bool refuseUncodable(const QString& fieldName, const QString& text, QWidget* field);

  // --- 7: the main window ------------------------------------------------------------------
  MDIForm1* mainWindow() const;
  void arrangeChildWindows(int mode);

  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  QAbstractButton* accessKeyButton(int qtKey) const;
  void finishUnload();

  store::DataSet& ds_;
  MaintenanceConventions conventions_;
  std::string statusLine_;
  QSize designSize_;
  QPushButton* exitButton_ = nullptr;
  QWidget* messageArea_ = nullptr;
  bool menusLocked_ = false;
  bool unloaded_ = false;
  bool activationHooked_ = false;
};

}  // namespace shell
