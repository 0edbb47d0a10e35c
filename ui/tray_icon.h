// The notification-area icon of the main window: identifier 1, callback
// message WM_TRAYNOTIFY.
#pragma once

#include <cstdint>
#include <string>

#include "platform/types.h"

constexpr std::uint32_t WM_TRAYNOTIFY = 0x829A;  // WM_APP + 666
constexpr std::uint32_t kTrayIconId = 1;

void AddTrayIcon();
void DeleteTrayIcon();
// Picture and tip; the tip keeps the first 63 characters of the text.
void ModifyTrayIcon(plat::IconHandle picture, const std::string& tip);
// After the shell restarted: the icon again, with the picture and tip it had.
void RestoreTrayIcon();
