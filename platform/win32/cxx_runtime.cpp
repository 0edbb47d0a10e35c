// Small stand-ins for parts of the statically linked C++ runtime whose
// library versions would make up much of the program's code, or would need
// exception support, which the program is built without.
//
// 1. The terminate handler. The library's default prints the type of the
//    uncaught exception, demangled, to standard error: that pulls in the whole
//    C++ demangler and mingw's printf (about 75 KB), and a GUI program has no
//    standard error to print on. With no exceptions it is reached only by a
//    call of a pure virtual function; this handler just ends the process.
//
// 2. The error helpers that the standard containers and strings call
//    (std::__throw_length_error and its kin). The library's throw its error
//    classes. Without exceptions there is no handler an error could go back
//    to, so each helper ends the program through EndOnRuntimeError with the
//    message the library would give (formatted as the library formats it),
//    and pulls in none of the library's classes or strings.
//
// 3. operator new and delete, on malloc's heap (c_heap.cpp). The library's new
//    throws std::bad_alloc; this one ends the program the same way, with
//    "Out of memory".
//
// Every helper of the library's functexcept.o is defined here, so that member
// is never taken: should a new one ever be needed, the link fails with a
// duplicate definition instead of silently taking the large versions back.
#include <cstdarg>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/win32/runtime_error.h"

// The runtime library calls these functions, so they must stay visible when
// the program is compiled with -fwhole-program (cmake/windows.cmake).
#define CALLED_BY_RUNTIME __attribute__((externally_visible))

namespace {

// The message of a helper, made in the object itself: memory may be what ran
// out.
class LibraryMessage {
 public:
  // Formats like the library's __snprintf_lite: %s, %zu (and %lu, %u) and %%.
  LibraryMessage(const char* format, va_list args) {
    for (const char* p = format; *p; ++p) {
      if (*p != '%') {
        Append(p, 1);
        continue;
      }
      ++p;
      if (*p == 's') {
        const char* text = va_arg(args, const char*);
        Append(text, std::strlen(text));
      } else if (*p == 'z' || *p == 'l' || *p == 'u') {
        if (*p != 'u') ++p;
        AppendNumber(va_arg(args, std::size_t));
      } else if (*p == '%') {
        Append("%", 1);
      } else {
        --p;  // an unknown conversion is copied as it stands
        Append("%", 1);
      }
    }
  }

  const char* Text() const { return text_; }

 private:
  void Append(const char* text, std::size_t length) {
    std::size_t room = sizeof text_ - 1 - length_;
    if (length > room) length = room;
    std::memcpy(text_ + length_, text, length);
    length_ += length;
    text_[length_] = '\0';
  }
  void AppendNumber(std::size_t value) {
    char digits[24];
    char* end = digits + sizeof digits;
    char* p = end;
    do {
      *--p = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value);
    Append(p, static_cast<std::size_t>(end - p));
  }

  char text_[256] = {};
  std::size_t length_ = 0;
};

[[noreturn]] void End(const char* message) {
  plat::win32::EndOnRuntimeError(message);
}

}  // namespace

namespace __gnu_cxx {

CALLED_BY_RUNTIME void __verbose_terminate_handler() {
  std::abort();
}

}  // namespace __gnu_cxx

namespace std {

CALLED_BY_RUNTIME void __throw_bad_exception() {
  End("std::bad_exception");
}
CALLED_BY_RUNTIME void __throw_bad_alloc() {
  End("Out of memory");
}
CALLED_BY_RUNTIME void __throw_bad_array_new_length() {
  End("Out of memory");
}
CALLED_BY_RUNTIME void __throw_bad_cast() {
  End("std::bad_cast");
}
CALLED_BY_RUNTIME void __throw_bad_typeid() {
  End("std::bad_typeid");
}
CALLED_BY_RUNTIME void __throw_logic_error(const char* message) {
  End(message);
}
CALLED_BY_RUNTIME void __throw_domain_error(const char* message) {
  End(message);
}
CALLED_BY_RUNTIME void __throw_invalid_argument(const char* message) {
  End(message);
}
CALLED_BY_RUNTIME void __throw_length_error(const char* message) {
  End(message);
}
CALLED_BY_RUNTIME void __throw_out_of_range(const char* message) {
  End(message);
}
CALLED_BY_RUNTIME void __throw_out_of_range_fmt(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const LibraryMessage message(format, args);
  va_end(args);
  End(message.Text());
}
CALLED_BY_RUNTIME void __throw_runtime_error(const char* message) {
  End(message);
}
CALLED_BY_RUNTIME void __throw_range_error(const char* message) {
  End(message);
}
CALLED_BY_RUNTIME void __throw_overflow_error(const char* message) {
  End(message);
}
CALLED_BY_RUNTIME void __throw_underflow_error(const char* message) {
  End(message);
}

}  // namespace std

// The program's objects are few and small; a request for none still gets a
// distinct address, as the language asks.
CALLED_BY_RUNTIME void* operator new(std::size_t size) {
  void* memory = std::malloc(size ? size : 1);
  if (!memory) End("Out of memory");
  return memory;
}
CALLED_BY_RUNTIME void* operator new[](std::size_t size) {
  return operator new(size);
}
// Not inlined: where a caller saw operator new's malloc and this free side by
// side, the compiler would take the pair for new[] given back with free.
CALLED_BY_RUNTIME __attribute__((noinline)) void operator delete(void* memory) noexcept {
  std::free(memory);
}
CALLED_BY_RUNTIME void operator delete[](void* memory) noexcept {
  operator delete(memory);
}
CALLED_BY_RUNTIME void operator delete(void* memory, std::size_t) noexcept {
  operator delete(memory);
}
CALLED_BY_RUNTIME void operator delete[](void* memory, std::size_t) noexcept {
  operator delete(memory);
}
