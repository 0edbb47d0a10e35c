// The settings in the machine-wide registry key: loaded once before any
// window exists, written back at each accepted options dialog and at shutdown.
#pragma once

#include "settings/settings.h"

extern const char* const SettingsKeyPath;  // under HKEY_LOCAL_MACHINE

// Fills Settings from the key (a missing key is the first run, announced in a
// box), then checks the start-with-Windows entry.
void LoadSettings();
// Writes every stored value of `settings`, then writes or removes the
// start-with-Windows entry. False when the key could not be written (the
// error box has been shown).
bool SaveSettings(const TSettings& settings);
