#include "settings/store.h"

#include "platform/boxes.h"
#include "settings/autorun.h"
#include "settings/reg.h"
#include "settings/settings.h"
#include "ui/main_form.h"

const char* const SettingsKeyPath = "Software\\Korvath\\KOLB1008";

namespace reg = plat::reg;

void LoadSettings() {
  RegKeyOwner key;
  if (!key.Open(SettingsKeyPath, reg::kQueryValue)) {
    plat::ShowBox(plat::BoxKind::Information,
                  "You are running this program for the first time on this system. Use taskbar "
                  "icon to access program properties and set it up.");
  } else {
    const reg::Key k = key.Get();
    TSettings& s = Settings;
    s.FreeNowSize = static_cast<std::uint16_t>(RegReadInt(k, "FreeNowSize"));
    s.FreeNowAt = RegReadInt(k, "FreeNowAt");
    s.SplashDelay = RegReadInt(k, "SplashDelay");
    s.DisplayDelay = RegReadInt(k, "DisplayDelay");
    s.SUCleanSize = static_cast<std::uint16_t>(RegReadInt(k, "SUCleanSize"));
    s.SUCleanDelay = RegReadInt(k, "SUCleanDelay");
    s.SUCleanRetries = RegReadInt(k, "SUCleanRetries");
    s.AutoCleaning = RegReadBool(k, "AutoCleaning");
    s.AutoError = static_cast<std::uint8_t>(RegReadInt(k, "AutoError"));
    s.AutoCleanRetries = RegReadInt(k, "AutoCleanRetries");
    s.AutoCleanMax = static_cast<std::uint16_t>(RegReadInt(k, "AutoCleanMax"));
    s.AutoCleanSize = static_cast<std::uint16_t>(RegReadInt(k, "AutoCleanSize"));
    s.AutoCleanDelay = RegReadInt(k, "AutoCleanDelay");
    key.Close();
  }
  CheckAutoRun();
}

void SaveSettings() {
  RegKeyOwner key;
  if (!key.Create(SettingsKeyPath, reg::kWrite)) {
    plat::ShowBox(plat::BoxKind::Error, "Error writing system registry.");
  } else {
    TSettings& s = Settings;
    s.FreeNowSize = static_cast<std::uint16_t>(LBMainForm->FreeNowUD.Position());
    s.FreeNowAt = LBMainForm->FreeNowAtUD.Position();
    const reg::Key k = key.Get();
    RegWriteInt(k, "FreeNowSize", s.FreeNowSize);
    RegWriteInt(k, "FreeNowAt", s.FreeNowAt);
    RegWriteInt(k, "SplashDelay", s.SplashDelay);
    RegWriteInt(k, "DisplayDelay", s.DisplayDelay);
    RegWriteInt(k, "SUCleanSize", s.SUCleanSize);
    RegWriteInt(k, "SUCleanDelay", s.SUCleanDelay);
    RegWriteInt(k, "SUCleanRetries", s.SUCleanRetries);
    RegWriteBool(k, "AutoCleaning", s.AutoCleaning);
    RegWriteInt(k, "AutoError", s.AutoError);
    RegWriteInt(k, "AutoCleanRetries", s.AutoCleanRetries);
    RegWriteInt(k, "AutoCleanMax", s.AutoCleanMax);
    RegWriteInt(k, "AutoCleanSize", s.AutoCleanSize);
    RegWriteInt(k, "AutoCleanDelay", s.AutoCleanDelay);
    key.Close();
  }
  ApplyAutoRun();
}
