/*
 * Runs the engine from the main window's timers and turns a failed background clean into what the
 * timer must do next.
 */
#include "memory/triggers.h"

#include "memory/engine.h"
#include "platform/boxes.h"
#include "platform/memory_os.h"
#include "settings/settings.h"

void StartupClean() {
  FreeUpMemory(MegabytesToBytes(Settings.SUCleanSize), Settings.SUCleanRetries, emDisable);
}

TAfterCheck BackgroundCheck() {
  // The trigger and the target differ: with AutoCleanMax 64 and AutoCleanSize 128, a clean starts
  // below 64 megabytes free and aims at 128.
  if (plat::QueryMemoryStatus().availPhys >= MegabytesToBytes(Settings.AutoCleanMax)) {
    return TAfterCheck::KeepOn;
  }
  const TFreeResult result = FreeUpMemory(MegabytesToBytes(Settings.AutoCleanSize),
                                          Settings.AutoCleanRetries, Settings.AutoError);
  if (result == frReached || Settings.AutoError == emNothing) return TAfterCheck::KeepOn;
  return Settings.AutoError == emShowMessage ? TAfterCheck::SwitchOffAndAsk
                                             : TAfterCheck::SwitchOff;
}

void TellAutoCleanSwitchedOff() {
  plat::ShowBox(plat::BoxKind::Information,
                "Quorvane: \"Auto clean\" option is now disabled. Check options and then you may "
                "enable it again.");
}
