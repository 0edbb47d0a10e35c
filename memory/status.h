// The memory readouts and the status line: the one place that writes a status
// to the main window's caption, the application title and the notification
// icon's tip and picture.
#pragma once

#include <cstdint>
#include <string>

#include "platform/types.h"

enum TStatusIcon : std::uint8_t { siIdle = 0, siWorking = 1 };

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

extern const char* const ProductName;  // "Quorvane"

void ShowStatus(const std::string& text, TStatusIcon kind);
void RefreshMemoryInfo();

// Number forms: a byte count as whole kilobytes in plain decimal, and the
// idle status text.
std::string KilobyteText(std::uint64_t bytes);
std::string FreeMemoryText(std::uint64_t availBytes);  // "[N kb free]"
std::string LoadText(std::uint32_t percent);           // "(N% load)"
