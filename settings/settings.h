// The program-wide settings record, in force with its defaults from the first
// instant of the process, and the memory ceiling that the megabyte boxes are
// compared with.
#pragma once

#include <cstdint>

// What a failed background clean does; also the engine's choice of boxes.
enum TErrorMode : std::uint8_t {
  emNothing = 0,
  emDisable = 1,
  emShowMessage = 2,
};

struct TSettings {
  bool AutoRun = false;  // registered to start with Windows (not stored with the rest)
  std::uint8_t AutoError = emShowMessage;
  std::int32_t SplashDelay = 1500;   // ms
  std::int32_t DisplayDelay = 2000;  // ms
  std::uint16_t FreeNowSize = 8;     // MB
  std::int32_t FreeNowAt = 2;        // attempts
  std::uint16_t SUCleanSize = 8;     // MB; 0 asks for nothing
  std::int32_t SUCleanDelay = 2000;  // ms
  std::int32_t SUCleanRetries = 2;
  bool AutoCleaning = true;
  std::int32_t AutoCleanRetries = 2;
  std::uint16_t AutoCleanMax = 1;      // MB: clean when less than this is free
  std::uint16_t AutoCleanSize = 8;     // MB
  std::int32_t AutoCleanDelay = 5000;  // ms
};

extern TSettings Settings;

// The shortest intervals the options dialog offers for the background check
// and the display refresh.
constexpr std::int32_t MinAutoCleanDelay = 2000;
constexpr std::int32_t MinDisplayDelay = 100;

// The intervals in milliseconds that the timers run at, each from its stored
// setting: the one rule for each, wherever its timer is set. A stored 0 or
// less comes only from an edited or half-written key (a missing value reads
// as 0); taken as it is it would leave a timer silent, or hold a window up.
// The display refresh and the background check: the shortest interval that
// the options dialog offers, which is also what the dialog shows for it.
std::uint32_t DisplayInterval(const TSettings& s);
std::uint32_t AutoCleanInterval(const TSettings& s);
// The start-up clean: at once, as soon as the message loop runs (a timer of
// interval 0 never ticks, so 1 ms).
std::uint32_t StartupCleanInterval(const TSettings& s);
// The splash: 0 for no splash at all, since the borderless window that stays
// on top would have no timer to hide it.
std::uint32_t SplashInterval(const TSettings& s);

constexpr std::int32_t CeilingReserveMB = 10;

// Physical memory in MB less the reserve; 0 until the main window is created.
extern std::int32_t MemoryCeilingMB;

// Total physical memory in bytes -> the ceiling.
std::int32_t ComputeMemoryCeilingMB(std::uint64_t totalPhysBytes);

// Megabytes as a byte count. Kept 64-bit: a stored 4096 MB or more must not
// wrap to a small request.
constexpr std::uint64_t MegabytesToBytes(std::uint64_t megabytes) {
  return megabytes << 20;
}
