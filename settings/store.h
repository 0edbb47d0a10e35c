// The settings in the machine-wide registry key: loaded once before any
// window exists, written back at each accepted options dialog and at shutdown.
#pragma once

extern const char* const SettingsKeyPath;  // under HKEY_LOCAL_MACHINE

void LoadSettings();
void SaveSettings();
