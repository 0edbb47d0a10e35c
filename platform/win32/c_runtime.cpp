// The C library functions the program and the compiler call, as the program's
// own, so that it imports no C runtime DLL: the very first release of
// Windows 95 has none, and each of the later ones differs. Only what is used
// is here; the link names no C runtime (cmake/windows.cmake), so a new call of
// another one fails there, as an undefined reference, rather than bring a DLL
// back. The heap, abort and the start-up are in c_heap.cpp and entry.cpp.
//
// The character functions answer for the "C" locale, ASCII, as the runtime's
// do until a program sets another locale (this one never does).
//
// The host's tests build this file with QV_C_RUNTIME_NAME set to give every
// function a name of its own beside the host's C library.
#include <cstddef>

#include "platform/win32/string_ops.h"

#ifndef QV_C_RUNTIME_NAME
#define QV_C_RUNTIME_NAME(name) name
#endif

// The compiler calls memset, memcpy, memmove and memcmp for its own copies and
// fills, so they must stay visible when the program is compiled with
// -fwhole-program (cmake/windows.cmake).
#define QV_C_RUNTIME __attribute__((externally_visible))

extern "C" {

QV_C_RUNTIME void* QV_C_RUNTIME_NAME(memset)(void* dest, int value, std::size_t count) {
  plat::win32::StoreBytes(dest, static_cast<unsigned char>(value), count);
  return dest;
}

QV_C_RUNTIME void* QV_C_RUNTIME_NAME(memcpy)(void* dest, const void* source, std::size_t count) {
  plat::win32::CopyBytesUp(dest, source, count);
  return dest;
}

QV_C_RUNTIME void* QV_C_RUNTIME_NAME(memmove)(void* dest, const void* source, std::size_t count) {
  // Copied downwards only when the destination starts inside the source.
  const auto to = reinterpret_cast<std::size_t>(dest);
  const auto from = reinterpret_cast<std::size_t>(source);
  if (to - from < count) {
    plat::win32::CopyBytesDown(dest, source, count);
  } else {
    plat::win32::CopyBytesUp(dest, source, count);
  }
  return dest;
}

QV_C_RUNTIME int QV_C_RUNTIME_NAME(memcmp)(const void* a, const void* b, std::size_t count) {
  const auto* p = static_cast<const unsigned char*>(a);
  const auto* q = static_cast<const unsigned char*>(b);
  for (; count; --count, ++p, ++q) {
    if (*p != *q) return *p - *q;
  }
  return 0;
}

QV_C_RUNTIME void* QV_C_RUNTIME_NAME(memchr)(const void* block, int value, std::size_t count) {
  const auto* p = static_cast<const unsigned char*>(block);
  for (; count; --count, ++p) {
    if (*p == static_cast<unsigned char>(value)) return const_cast<unsigned char*>(p);
  }
  return nullptr;
}

QV_C_RUNTIME std::size_t QV_C_RUNTIME_NAME(strlen)(const char* text) {
  const char* end = text;
  while (*end) ++end;
  return static_cast<std::size_t>(end - text);
}

QV_C_RUNTIME int QV_C_RUNTIME_NAME(strcmp)(const char* a, const char* b) {
  const auto* p = reinterpret_cast<const unsigned char*>(a);
  const auto* q = reinterpret_cast<const unsigned char*>(b);
  while (*p && *p == *q) ++p, ++q;
  return *p - *q;
}

QV_C_RUNTIME int QV_C_RUNTIME_NAME(isalpha)(int c) {
  return static_cast<unsigned>((c | 0x20) - 'a') < 26;
}

QV_C_RUNTIME int QV_C_RUNTIME_NAME(isxdigit)(int c) {
  return static_cast<unsigned>(c - '0') < 10 || static_cast<unsigned>((c | 0x20) - 'a') < 6;
}

QV_C_RUNTIME int QV_C_RUNTIME_NAME(tolower)(int c) {
  return static_cast<unsigned>(c - 'A') < 26 ? c + ('a' - 'A') : c;
}

QV_C_RUNTIME int QV_C_RUNTIME_NAME(toupper)(int c) {
  return static_cast<unsigned>(c - 'a') < 26 ? c - ('a' - 'A') : c;
}

}  // extern "C"
