// A seam: each backend (platform/win32/, platform/headless/) implements it,
// and the program calls it.
//
// Memory services of the operating system: the status figures and the block
// pair that the free-up engine rests on.
#pragma once

#include <cstdint>

namespace plat {

// One consistent snapshot of the machine's memory. Figures are kept 64-bit:
// a 32-bit program on a machine with more than 4 GB must not show clamped or
// wrapped numbers.
struct MemoryStatus {
  std::uint32_t memoryLoad = 0;  // percent, 0 to 100
  std::uint64_t totalPhys = 0;
  std::uint64_t availPhys = 0;
  std::uint64_t totalPageFile = 0;
  std::uint64_t availPageFile = 0;
};

// One query of the operating system per call; never fails.
MemoryStatus QueryMemoryStatus();

// A block newly committed from the operating system; none (a null base) when
// it could not be obtained.
struct Block {
  void* base = nullptr;
  std::uint64_t size = 0;
  bool Obtained() const { return base != nullptr; }
};

// Reserves and commits `size` bytes and writes zero into every byte, so that
// every page becomes resident. When the address space or the commit is
// refused it returns no block (and holds nothing); never a smaller one.
Block AllocateZeroFilledBlock(std::uint64_t size);

// Decommits and releases the block at once, so the next status query counts
// its pages as available.
void ReleaseBlock(Block& block);

}  // namespace plat
