// The program's entry point, in place of the C runtime's start-up code.
//
// The runtime's start-up (crt2.o and what it pulls from libmingw32) parses
// the command line into arguments, installs handlers for signals, maths
// errors and thread-local storage, runs the C initialisers and then the
// program's main, and ends with exit(). The program takes no arguments and
// uses none of those services, so here the entry calls main directly and ends
// the process with what it returns. What the program does rely on still
// happens:
// - the heap: malloc, operator new and the containers use the process heap
//   (c_heap.cpp), which Windows makes before any entry point runs;
// - static constructors: GCC makes main itself call __main first, which runs
//   the constructors that the linker lists (__CTOR_LIST__). __main is defined
//   here: the library's version also registers their destructors and brings
//   the only unwind table left in the program;
// - references to data imported from DLLs, which the runtime's start-up
//   patches: the program imports no data, so the linker's list of such
//   references is empty; should that ever change, the entry stops at once
//   rather than run with references left unpatched.
// Destructors of static objects are not run at the end: the settings are
// saved before the loop ends, and ExitProcess gives back every window,
// handle and block the process holds.
#include <cstddef>
#include <cstdlib>

#include "platform/win32/win32_internal.h"

int main();

extern "C" {

// The linker's list of static constructors: -1 (or their number), the
// constructors, then a null entry. Run last to first, as the library runs them.
extern void (*__CTOR_LIST__[])();

__attribute__((externally_visible)) void __main() {
  static bool done = false;
  if (done) return;
  done = true;
  std::size_t count = 0;
  while (__CTOR_LIST__[count + 1]) ++count;
  for (std::size_t i = count; i >= 1; --i) __CTOR_LIST__[i]();
}

// The linker's list of references to imported data.
extern char __RUNTIME_PSEUDO_RELOC_LIST__[];
extern char __RUNTIME_PSEUDO_RELOC_LIST_END__[];

// Named in the link (cmake/windows.cmake: -e), so it must stay visible when
// the program is compiled with -fwhole-program.
__attribute__((externally_visible)) void WINAPI QuorvaneEntry() {
  const char* first = __RUNTIME_PSEUDO_RELOC_LIST__;
  if (first != __RUNTIME_PSEUDO_RELOC_LIST_END__) std::abort();
  ExitProcess(static_cast<UINT>(main()));
}

// GCC registers the destructor of each static object here, when the object is
// made; nothing needs to run at the end (above).
__attribute__((externally_visible)) int atexit(void (*)()) {
  return 0;
}

}  // extern "C"
