// Memory services of the operating system: the status figures and the block
// pair that the free-up engine rests on.
#pragma once

#include <cstdint>
#include <exception>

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

// A block newly committed from the operating system.
struct Block {
  void* base = nullptr;
  std::uint64_t size = 0;
};

// Raised when a block cannot be obtained (address space or commit refused).
// (Derived from std::exception itself, as ToolkitError is.)
class OutOfMemory : public std::exception {
 public:
  const char* what() const noexcept override { return "Out of memory"; }
};

// Reserves and commits `size` bytes and writes zero into every byte, so that
// every page becomes resident. Throws OutOfMemory; never returns less.
Block AllocateZeroFilledBlock(std::uint64_t size);

// Decommits and releases the block at once, so the next status query counts
// its pages as available.
void ReleaseBlock(Block& block);

}  // namespace plat
