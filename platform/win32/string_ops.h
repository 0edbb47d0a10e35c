// The string instructions that fill and copy memory, for the program's own
// memset, memcpy and memmove (c_runtime.cpp) and for the free-up engine's
// blocks (os_memory.cpp).
//
// Words are stored or moved with REP STOS / REP MOVS, the rest byte by byte.
// These run on every x86 processor, and on current ones the processor itself
// turns them into its widest stores, so a large fill is as fast as the
// runtime DLL's vector code (bench/free_up_bench.cpp measures it). Written in
// assembly so that the compiler can neither drop the writes nor turn the
// functions back into calls of memset or memcpy, which they define.
// The direction flag is clear on every function's entry (both Windows ABIs
// promise it), and left clear.
#pragma once

#include <cstddef>

namespace plat::win32 {

#if defined(__x86_64__)
#define QV_REP_STOS_WORD "rep stosq"
#define QV_REP_MOVS_WORD "rep movsq"
#else
#define QV_REP_STOS_WORD "rep stosl"
#define QV_REP_MOVS_WORD "rep movsl"
#endif

// Writes `count` bytes of `value` from `dest` up.
inline void StoreBytes(void* dest, unsigned char value, std::size_t count) {
  const std::size_t pattern = value * (~std::size_t{0} / 0xff);  // value in every byte
  std::size_t words = count / sizeof pattern;
  std::size_t rest = count % sizeof pattern;
  asm volatile(QV_REP_STOS_WORD "\n\t"
               "mov %3, %1\n\t"
               "rep stosb"
               : "+D"(dest), "+c"(words)
               : "a"(pattern), "r"(rest)
               : "memory");
}

// Copies `count` bytes, first to last: right for separate blocks and for a
// destination below its source.
inline void CopyBytesUp(void* dest, const void* source, std::size_t count) {
  std::size_t words = count / sizeof(std::size_t);
  std::size_t rest = count % sizeof(std::size_t);
  asm volatile(QV_REP_MOVS_WORD "\n\t"
               "mov %3, %2\n\t"
               "rep movsb"
               : "+D"(dest), "+S"(source), "+c"(words)
               : "r"(rest)
               : "memory");
}

// Copies `count` bytes, last to first: right for a destination above its
// source within it. Byte by byte; the containers rarely need it.
inline void CopyBytesDown(void* dest, const void* source, std::size_t count) {
  if (!count) return;
  void* last = static_cast<char*>(dest) + count - 1;
  const void* lastSource = static_cast<const char*>(source) + count - 1;
  asm volatile("std\n\t"
               "rep movsb\n\t"
               "cld"
               : "+D"(last), "+S"(lastSource), "+c"(count)
               :
               : "memory");
}

#undef QV_REP_STOS_WORD
#undef QV_REP_MOVS_WORD

}  // namespace plat::win32
