// Five pieces of the statically linked runtime that serve many threads or
// dynamically linked data, replaced by what a one-thread program linked
// statically needs. Together the library's versions come to about 9 KB.
//
// 1. The exception globals: the exceptions being handled and the number thrown
//    and not yet caught. The C++ library keeps them per thread in emulated
//    thread-local storage. The program has one thread (the window procedures
//    and timers all run on it), so here they are one static record. The
//    library reaches the record only through these two functions, so a zeroed
//    block larger than the record does.
//
// 2. The pseudo-relocator, which the start-up code runs to patch references
//    to data imported from DLLs. The program imports no data, so the linker's
//    list of such references is empty and there is nothing to patch. Should
//    that ever change, the program stops at start-up rather than run with
//    references left unpatched.
//
// 3. The maths error hook, which the start-up code installs: the program does
//    no floating-point maths, and 0 asks for the default handling.
//
// 4. The mutexes of the compiler's runtime, which guard its pool for
//    exception objects and its list of unwind tables against other threads.
//    With one thread there is nothing to guard against: taking and giving
//    back a mutex do nothing.
//
// 5. The start-up code's hook for the end of a thread or of the process,
//    which runs the destructors registered for thread-local keys. Only the
//    library versions of 1 and 4 register any, so there are none to run.
//
// Each is defined here in full, so the library member holding it is never
// taken; should that member ever be needed for something else, the link
// fails with a duplicate definition.

// The runtime calls these functions, so they must stay visible when the
// program is compiled with -fwhole-program (cmake/windows.cmake).
#define CALLED_BY_RUNTIME __attribute__((externally_visible))

#include <cstdlib>

// The compiler's thread layer, for the type of its mutexes (see 4 above).
#include <bits/gthr.h>

namespace {

// Two pointers' worth in the library; room for more.
void* exceptionGlobals[8];

}  // namespace

extern "C" {

// The linker's list of references to imported data (see 2 above).
extern char __RUNTIME_PSEUDO_RELOC_LIST__[];
extern char __RUNTIME_PSEUDO_RELOC_LIST_END__[];

CALLED_BY_RUNTIME void* __cxa_get_globals() noexcept {
  return exceptionGlobals;
}

CALLED_BY_RUNTIME void* __cxa_get_globals_fast() noexcept {
  return exceptionGlobals;
}

CALLED_BY_RUNTIME void _pei386_runtime_relocator() {
  const char* list = __RUNTIME_PSEUDO_RELOC_LIST__;
  if (list != __RUNTIME_PSEUDO_RELOC_LIST_END__) std::abort();
}

CALLED_BY_RUNTIME int _matherr(void*) {
  return 0;
}

CALLED_BY_RUNTIME void __gthr_win32_mutex_init_function(__gthread_mutex_t*) {}
CALLED_BY_RUNTIME void __gthr_win32_mutex_destroy(__gthread_mutex_t*) {}
CALLED_BY_RUNTIME int __gthr_win32_mutex_lock(__gthread_mutex_t*) {
  return 0;
}
CALLED_BY_RUNTIME int __gthr_win32_mutex_unlock(__gthread_mutex_t*) {
  return 0;
}

CALLED_BY_RUNTIME int __mingw_TLScallback(void* /*module*/, unsigned long /*reason*/,
                                          void* /*reserved*/) {
  return 1;  // TRUE: carry on
}

}  // extern "C"
