/*
 * Loads and saves the stored settings by walking the StoredSettings table against the machine-wide
 * key; a value that is missing reads as 0. Each function then handles the start-with-Windows
 * entry: loading checks it, and saving carries out a pending change to it.
 */
#include "settings/store.h"

#include "platform/boxes.h"
#include "resources/shared_names.h"
#include "settings/autorun.h"
#include "settings/reg.h"
#include "settings/stored_settings.h"

const char* const SettingsKeyPath = QV_SETTINGS_KEY;

namespace reg = plat::reg;

void LoadSettings() {
  RegKeyOwner key;
  // Query access is enough to read, even for a user who may not write the key. When the open
  // fails, Settings keeps its defaults.
  if (!key.Open(SettingsKeyPath, reg::kQueryValue)) {
    plat::ShowBox(plat::BoxKind::Information,
                  "You are running this program for the first time on this system. Use taskbar "
                  "icon to access program properties and set it up.");
  } else {
    for (const TStoredSetting& stored : StoredSettings) {
      const std::int32_t value =
          stored.IsFlag ? RegReadBool(key.Get(), stored.Name) : RegReadInt(key.Get(), stored.Name);
      stored.Set(Settings, value);
    }
    key.Close();
  }
  CheckAutoRun();
}

bool SaveSettings(const TSettings& settings) {
  RegKeyOwner key;
  const bool written = key.Create(SettingsKeyPath, reg::kWrite);
  if (!written) {
    plat::ShowBox(plat::BoxKind::Error, "Error writing system registry.");
  } else {
    for (const TStoredSetting& stored : StoredSettings) {
      if (stored.IsFlag) {
        RegWriteBool(key.Get(), stored.Name, stored.Get(settings) != 0);
      } else {
        RegWriteInt(key.Get(), stored.Name, stored.Get(settings));
      }
    }
    key.Close();
  }
  // Runs even when the key could not be written, so a chosen AutoRun change is still tried.
  ApplyAutoRun();
  return written;
}
