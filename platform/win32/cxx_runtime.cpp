// Small stand-ins for two parts of the statically linked C++ runtime whose
// library versions would make up more than half of the program's code.
//
// 1. The terminate handler. The library's default prints the type of the
//    uncaught exception, demangled, to standard error: that pulls in the whole
//    C++ demangler and mingw's printf (about 75 KB), and a GUI program has no
//    standard error to print on. Terminate is reached only when an exception
//    escapes where none may (every event handler's errors are caught by the
//    application's error box), so this handler just ends the process as the
//    library's would after printing.
//
// 2. The error helpers that the standard containers and strings call
//    (std::__throw_length_error and its kin). The library's throw
//    std::logic_error and std::runtime_error subclasses, whose message is a
//    reference-counted string of the library's older ABI: that brings a
//    second complete std::string implementation (about 45 KB). These throw
//    one small class derived from std::exception with the same message, which
//    the application's error box shows as it would the library's (it catches
//    std::exception; nothing in the program catches the library's subclasses).
//    The helpers that throw the library's own small classes (bad_alloc,
//    bad_cast, ...) keep doing so.
//
// Every helper of the library's functexcept.o is defined here, so that member
// is never taken: should a new one ever be needed, the link fails with a
// duplicate definition instead of silently taking the large versions back.
#include <cstdarg>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <typeinfo>

// The runtime library calls these functions, so they must stay visible when
// the program is compiled with -fwhole-program (cmake/windows.cmake).
#define CALLED_BY_RUNTIME __attribute__((externally_visible))

namespace {

// The error the helpers raise: its message lives in the object, so raising
// it allocates nothing beyond the exception itself.
class LibraryError : public std::exception {
 public:
  explicit LibraryError(const char* message) { Append(message, std::strlen(message)); }

  // Formats like the library's __snprintf_lite: %s, %zu (and %lu, %u) and %%.
  LibraryError(const char* format, va_list args) {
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

  const char* what() const noexcept override { return text_; }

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

}  // namespace

namespace __gnu_cxx {

CALLED_BY_RUNTIME void __verbose_terminate_handler() {
  std::abort();
}

}  // namespace __gnu_cxx

namespace std {

CALLED_BY_RUNTIME void __throw_bad_exception() {
  throw bad_exception();
}
CALLED_BY_RUNTIME void __throw_bad_alloc() {
  throw bad_alloc();
}
CALLED_BY_RUNTIME void __throw_bad_array_new_length() {
  throw bad_array_new_length();
}
CALLED_BY_RUNTIME void __throw_bad_cast() {
  throw bad_cast();
}
CALLED_BY_RUNTIME void __throw_bad_typeid() {
  throw bad_typeid();
}
CALLED_BY_RUNTIME void __throw_logic_error(const char* message) {
  throw LibraryError(message);
}
CALLED_BY_RUNTIME void __throw_domain_error(const char* message) {
  throw LibraryError(message);
}
CALLED_BY_RUNTIME void __throw_invalid_argument(const char* message) {
  throw LibraryError(message);
}
CALLED_BY_RUNTIME void __throw_length_error(const char* message) {
  throw LibraryError(message);
}
CALLED_BY_RUNTIME void __throw_out_of_range(const char* message) {
  throw LibraryError(message);
}
CALLED_BY_RUNTIME void __throw_out_of_range_fmt(const char* format, ...) {
  va_list args;
  va_start(args, format);
  LibraryError error(format, args);
  va_end(args);
  throw error;
}
CALLED_BY_RUNTIME void __throw_runtime_error(const char* message) {
  throw LibraryError(message);
}
CALLED_BY_RUNTIME void __throw_range_error(const char* message) {
  throw LibraryError(message);
}
CALLED_BY_RUNTIME void __throw_overflow_error(const char* message) {
  throw LibraryError(message);
}
CALLED_BY_RUNTIME void __throw_underflow_error(const char* message) {
  throw LibraryError(message);
}

}  // namespace std
