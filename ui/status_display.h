// The status line on the screen: the one place that makes a status's text
// and picks the notification icon's picture for it, which the main window
// shows in its caption, the application title and the icon's tip; and the
// way the window's neighbours reach it, through the status line connected
// to the memory work (memory/status.h).
#pragma once

#include <string>

#include "memory/status.h"
#include "platform/types.h"

// The three pictures of the notification icon, loaded once and kept.
struct TStatusPictures {
  plat::IconHandle Default = 0;   // idle, background cleaning on
  plat::IconHandle Disabled = 0;  // idle, background cleaning off
  plat::IconHandle Working = 0;   // a free-up attempt is running
};
extern TStatusPictures StatusPictures;

void LoadStatusPictures();
// The idle picture for the current state of background cleaning.
plat::IconHandle IdlePicture();

// The text with " -- " and the product name after it, which goes to the
// caption, the title and the tip; and the picture that `kind` stands for.
std::string StatusLineText(const std::string& text);
plat::IconHandle StatusPicture(TStatusIcon kind);

// Shows a status on the connected status line (nothing when none is).
void ShowStatus(const std::string& text, TStatusIcon kind);
// Measures the memory, shows "[N kb free]" with the idle picture and, while
// the main window is visible, fills its summary.
void RefreshMemoryInfo();
