// Memory status and the committed, zero-written blocks of the free-up engine.
#include <limits>

#include "platform/memory_os.h"
#include "platform/win32/string_ops.h"
#include "platform/win32/win32_internal.h"

namespace plat {

namespace {

using GlobalMemoryStatusExFn = BOOL(WINAPI*)(LPMEMORYSTATUSEX);

// GlobalMemoryStatusEx exists from Windows 2000 on.
GlobalMemoryStatusExFn FindGlobalMemoryStatusEx() {
  return reinterpret_cast<GlobalMemoryStatusExFn>(
      win32::FindSystemFunction("kernel32", "GlobalMemoryStatusEx"));
}

}  // namespace

MemoryStatus QueryMemoryStatus() {
  static const GlobalMemoryStatusExFn statusEx = FindGlobalMemoryStatusEx();
  MemoryStatus result;
  if (statusEx) {
    MEMORYSTATUSEX ex{};
    ex.dwLength = sizeof ex;
    if (statusEx(&ex)) {
      result.memoryLoad = ex.dwMemoryLoad;
      result.totalPhys = ex.ullTotalPhys;
      result.availPhys = ex.ullAvailPhys;
      result.totalPageFile = ex.ullTotalPageFile;
      result.availPageFile = ex.ullAvailPageFile;
      return result;
    }
  }
  MEMORYSTATUS plain{};
  plain.dwLength = sizeof plain;
  GlobalMemoryStatus(&plain);
  result.memoryLoad = plain.dwMemoryLoad;
  result.totalPhys = plain.dwTotalPhys;
  result.availPhys = plain.dwAvailPhys;
  result.totalPageFile = plain.dwTotalPageFile;
  result.availPageFile = plain.dwAvailPageFile;
  return result;
}

Block AllocateZeroFilledBlock(std::uint64_t size) {
  if (size > std::numeric_limits<SIZE_T>::max()) return Block{};
  const auto bytes = static_cast<SIZE_T>(size);
  void* base = VirtualAlloc(nullptr, bytes, MEM_RESERVE, PAGE_NOACCESS);
  if (!base) return Block{};
  if (!VirtualAlloc(base, bytes, MEM_COMMIT, PAGE_READWRITE)) {
    VirtualFree(base, 0, MEM_RELEASE);
    return Block{};
  }
  // Fresh pages already read as zero, but only a write makes each one resident,
  // which is what pushes other programs' pages out of physical memory. The
  // store is written in assembly: the compiler cannot drop it.
  win32::StoreBytes(base, 0, bytes);
  return Block{base, size};
}

void ReleaseBlock(Block& block) {
  if (block.base) {
    VirtualFree(block.base, static_cast<SIZE_T>(block.size), MEM_DECOMMIT);
    VirtualFree(block.base, 0, MEM_RELEASE);
  }
  block = Block{};
}

}  // namespace plat
