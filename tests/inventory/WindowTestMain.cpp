// Runs the inventory window tests in a QApplication on the offscreen
// platform. A message box double is installed for the whole run, so a box that
// a test did not expect fails that test instead of waiting for a user who is
// not there.

#include <QApplication>
#include <gtest/gtest.h>

#include "ui/MessageBoxes.h"

namespace {

QtMessageHandler gDefaultHandler = nullptr;

// The offscreen platform cannot raise windows and says so every time.
void quietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.startsWith(QLatin1String("This plugin does not support"))) return;
  if (gDefaultHandler != nullptr) gDefaultHandler(type, context, message);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  gDefaultHandler = qInstallMessageHandler(quietHandler);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);

  ui::MessageBoxDouble guard;
  guard.onBox = [](const ui::MessageBoxDouble::Box& box) {
    ADD_FAILURE() << "unexpected message box: " << box.text.toStdString();
  };
  ui::MessageBoxes::setTestDouble(&guard);
  int result = RUN_ALL_TESTS();
  ui::MessageBoxes::setTestDouble(nullptr);
  return result;
}
