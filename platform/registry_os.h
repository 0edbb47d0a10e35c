// A seam: each backend (platform/win32/, platform/headless/) implements it,
// and the program calls it.
//
// The system registry, with the semantics of the Win32 ANSI calls that the
// settings store relies on. Results are 0 on success, non-zero on failure.
#pragma once

#include <cstdint>
#include <string>

namespace plat::reg {

enum class Root { LocalMachine };

// Access masks, numerically the Win32 ones.
constexpr std::uint32_t kQueryValue = 0x0001;
constexpr std::uint32_t kSetValue = 0x0002;
constexpr std::uint32_t kCreateSubKey = 0x0004;
constexpr std::uint32_t kWrite = 0x20006;  // KEY_WRITE

// Value types, numerically the Win32 ones.
constexpr std::uint32_t kTypeSz = 1;
constexpr std::uint32_t kTypeExpandSz = 2;
constexpr std::uint32_t kTypeDword = 4;

using Key = std::uintptr_t;  // 0 is no key

constexpr long kMoreData = 234;  // ERROR_MORE_DATA: the buffer was too small

long OpenKey(Root root, const std::string& path, std::uint32_t access, Key* out);
// Opens or creates the key with every missing key on its path.
long CreateKey(Root root, const std::string& path, std::uint32_t access, Key* out);
// With data null, reports the data's size in *size. A missing value fails and
// leaves data untouched. A buffer too small fails (and reports the size needed).
long QueryValue(Key key, const std::string& name, std::uint32_t* type, std::uint8_t* data,
                std::uint32_t* size);
long SetValue(Key key, const std::string& name, std::uint32_t type, const std::uint8_t* data,
              std::uint32_t size);
long DeleteValue(Key key, const std::string& name);
long CloseKey(Key key);

}  // namespace plat::reg
