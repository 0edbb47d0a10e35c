// The heap and abort of the C library, as the program's own (see
// c_runtime.cpp): the heap is the process heap that Windows gives every
// process, which serves operator new and the containers as well.
#include <cstddef>
#include <cstdlib>

#include "platform/win32/win32_internal.h"

extern "C" {

// The runtime library and the compiler's support code may call these, so
// they must stay visible when the program is compiled with -fwhole-program.
__attribute__((externally_visible)) void* malloc(std::size_t size) {
  return HeapAlloc(GetProcessHeap(), 0, size);
}

__attribute__((externally_visible)) void free(void* memory) {
  if (memory) HeapFree(GetProcessHeap(), 0, memory);
}

// Ends the process at once with the exit code the C runtime's abort gives.
__attribute__((externally_visible)) void abort() {
  ExitProcess(3);
}

}  // extern "C"
