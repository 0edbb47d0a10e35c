// When the engine runs on its own: once after start-up, and in the background
// whenever free memory runs short; and what a failed background run asks for.
// The timers that call these belong to the main window.
#pragma once

#include <cstdint>

// The start-up clean: SUCleanSize in SUCleanRetries attempts. A failure shows
// nothing and changes nothing.
void StartupClean();

// What background cleaning must do after a check.
enum class TAfterCheck : std::uint8_t {
  KeepOn,           // enough was free, the clean worked, or failures are ignored
  SwitchOff,        // the clean failed: background cleaning goes off quietly
  SwitchOffAndAsk,  // ... and the user is told and asked to check the options
};

// The background check: when less than AutoCleanMax is free, frees
// AutoCleanSize in AutoCleanRetries attempts with the error mode AutoError.
TAfterCheck BackgroundCheck();

// The box that says background cleaning was switched off by a failure.
void TellAutoCleanSwitchedOff();
