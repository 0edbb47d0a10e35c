// The free-up engine: makes a requested amount of physical memory free by
// committing a block, writing every byte and giving it back, up to a number of
// attempts, until the free physical memory reaches the size.
#pragma once

#include <cstdint>

#include "platform/timer.h"
#include "settings/settings.h"

enum TFreeResult : std::uint8_t {
  frReached = 0,
  frNotReached = 1,
  frAllocFailed = 2,
};

// The background-cleaning timer, which the engine holds off while one of its
// boxes is open (null: none).
void ConnectAutoFreeTimer(plat::Timer* timer);

// Each attempt is shown on the status line; the figures are refreshed at the
// end. Under emShowMessage a failure is explained in a box.
TFreeResult FreeUpMemory(std::uint64_t sizeBytes, std::int32_t attempts, std::uint8_t errorMode);

// The largest block this process can ask for; anything larger cannot be
// allocated and fails as out of memory.
std::uint64_t LargestRequestBytes();
