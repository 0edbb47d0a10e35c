#include "settings/settings.h"

// All zeros in the program file, so that it takes no room there: the start-up
// puts the defaults in before it loads the stored values (app/startup.cpp).
TSettings Settings{false, 0, 0, 0, 0, 0, 0, 0, 0, false, 0, 0, 0, 0};
std::int32_t MemoryCeilingMB = 0;

namespace {

std::uint32_t AtLeast(std::int32_t ms, std::int32_t shortest) {
  return static_cast<std::uint32_t>(ms > 0 ? ms : shortest);
}

}  // namespace

std::uint32_t DisplayInterval(const TSettings& s) {
  return AtLeast(s.DisplayDelay, MinDisplayDelay);
}

std::uint32_t AutoCleanInterval(const TSettings& s) {
  return AtLeast(s.AutoCleanDelay, MinAutoCleanDelay);
}

std::uint32_t StartupCleanInterval(const TSettings& s) {
  return AtLeast(s.SUCleanDelay, 1);
}

std::uint32_t SplashInterval(const TSettings& s) {
  return AtLeast(s.SplashDelay, 0);
}

std::int32_t ComputeMemoryCeilingMB(std::uint64_t totalPhysBytes) {
  // A 32-bit figure can hold at most 4 GB; larger machines are measured in
  // full, so the ceiling stays right on them too.
  std::uint64_t megabytes = totalPhysBytes >> 20;
  return static_cast<std::int32_t>(static_cast<std::int64_t>(megabytes) - CeilingReserveMB);
}
