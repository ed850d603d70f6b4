// The two index rebuilds of the Utilities menu: repairs of the links from the
// categories to their coin chains and from the coins to their price lists.
// The store does the work; the window asks first, locks the menus, shows a
// status text that changes as the work goes on, and reports the result.

#include "shell/Guards.h"
#include "shell/MainWindow.h"
#include "store/DataSet.h"
#include "store/Error.h"
#include "ui/CodePage.h"
#include "ui/MessageBoxes.h"
#include "ui/Pointer.h"

namespace shell {

struct MDIForm1::RebuildTexts {
  const char* confirm;
  const char* quiet;   // the status text it starts with
  const char* busy;    // the one it alternates with
  const char* result;
  const char* index;   // the index named in the error message
};

void MDIForm1::menu_coinlist_index_Click() {
  static const RebuildTexts texts{
      "This procedure will rebuild the indexes from the master coin list to the category file.  This procedure "
      "may take some time.",
      "    Rebuilding Coin Indexes    ",
      "* * Rebuilding Coin Indexes * *",
      "Rebuild sucessfull.  You should now compress coin file on the System Info/Utililies Panel.",
      "coin list",
  };
  runRebuild(texts, &store::DataSet::rebuildCoinListIndex);
}

void MDIForm1::menu_price_index_Click() {
  static const RebuildTexts texts{
      "This procedure will rebuild the indexes from the price file to the coin file.  This procedure may take "
      "some time.",
      "    Rebuilding Price Indexes    ",
      "* * Rebuilding Price Indexes * *",
      "Rebuild sucessfull.  You should now compress price file on the System Info/Utililies Panel.",
      "price",
  };
  runRebuild(texts, &store::DataSet::rebuildPriceIndex);
}

void MDIForm1::runRebuild(const RebuildTexts& texts,
                          void (store::DataSet::*rebuild)(const std::function<void()>&)) {
  if (auto refusal = guardNoWindowBusy(*ds_)) {
    ui::MessageBoxes::stop(ui::fromCp1252(*refusal));
    return;
  }
  if (!ui::MessageBoxes::confirm(QString::fromLatin1(texts.confirm))) return;

  const std::string previous = ds_->state.statusText;
  ui::setPointer(ui::Pointer::Hourglass);
  DisableMainMenus();
  bool busyShown = false;
  ds_->SetStatus(texts.quiet);
  auto progress = [&] {
    busyShown = !busyShown;
    ds_->SetStatus(busyShown ? texts.busy : texts.quiet);
  };
  try {
    ((*ds_).*rebuild)(progress);
  } catch (const store::StoreError& e) {
    EnableMainMenus();
    ds_->SetStatus(previous);
    ui::setPointer(ui::Pointer::Default);
    ui::MessageBoxes::stop(QStringLiteral("An error was encountered trying to rebuild the ") +
                           QString::fromLatin1(texts.index) + QStringLiteral(" index:\r\r\rError was ") +
                           ui::fromCp1252(e.text()));
    return;
  }
  EnableMainMenus();
  // The pointer is back to normal before the result box, which waits for
  // the collector.
  ui::setPointer(ui::Pointer::Default);
  ui::MessageBoxes::information(QString::fromLatin1(texts.result));
  ds_->SetStatus(previous);
}

}  // namespace shell
