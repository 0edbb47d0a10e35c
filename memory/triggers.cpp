#include "memory/triggers.h"

#include "memory/engine.h"
#include "memory/status.h"
#include "platform/application.h"
#include "platform/boxes.h"
#include "platform/memory_os.h"
#include "settings/settings.h"
#include "ui/dialogs.h"
#include "ui/main_form.h"

void FreeNowBtnClick() {
  plat::App().SetBusyCursor(true);
  // The engine has already explained any failure.
  FreeUpMemory(MegabytesToBytes(static_cast<std::uint16_t>(LBMainForm->FreeNowUD.Position())),
               LBMainForm->FreeNowAtUD.Position(), emShowMessage);
  plat::App().SetBusyCursor(false);
  Settings.FreeNowSize = static_cast<std::uint16_t>(LBMainForm->FreeNowUD.Position());
  Settings.FreeNowAt = LBMainForm->FreeNowAtUD.Position();
}

void StartupTimerTimer() {
  LBMainForm->StartupTimer.SetEnabled(false);
  // A failed start-up clean shows nothing and changes nothing.
  FreeUpMemory(MegabytesToBytes(Settings.SUCleanSize), Settings.SUCleanRetries, emDisable);
  if (Settings.AutoCleaning) LBMainForm->AutoFreeTimer.SetEnabled(true);
}

void AutoFreeTimerTimer() {
  if (plat::QueryMemoryStatus().availPhys >= MegabytesToBytes(Settings.AutoCleanMax)) return;
  const TFreeResult result = FreeUpMemory(MegabytesToBytes(Settings.AutoCleanSize),
                                          Settings.AutoCleanRetries, Settings.AutoError);
  if (result == frReached) return;
  if (Settings.AutoError != emNothing) DisableAutoClean();
  if (Settings.AutoError == emShowMessage) {
    plat::ShowBox(plat::BoxKind::Information,
                  "Quorvane: \"Auto clean\" option is now disabled. Check options and then you "
                  "may enable it again.");
    ShowOptions();
  }
}

void EnableAutoClean() {
  Settings.AutoCleaning = true;
  LBMainForm->AutoFreeTimer.SetEnabled(true);
  RefreshMemoryInfo();
}

void DisableAutoClean() {
  Settings.AutoCleaning = false;
  LBMainForm->AutoFreeTimer.SetEnabled(false);
  RefreshMemoryInfo();
}

void AutoCleanMIClick() {
  if (Settings.AutoCleaning) {
    DisableAutoClean();
  } else {
    EnableAutoClean();
  }
}
