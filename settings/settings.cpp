#include "settings/settings.h"

TSettings Settings;
std::int32_t MemoryCeilingMB = 0;

std::int32_t ComputeMemoryCeilingMB(std::uint64_t totalPhysBytes) {
  // A 32-bit figure can hold at most 4 GB; larger machines are measured in
  // full, so the ceiling stays right on them too.
  std::uint64_t megabytes = totalPhysBytes >> 20;
  return static_cast<std::int32_t>(static_cast<std::int64_t>(megabytes) - CeilingReserveMB);
}
