// Single registry values: a 32-bit number, a flag and a text. None of them
// reports a failure: a value that cannot be read reads as 0 or the empty text,
// one that cannot be written goes unnoticed.
#pragma once

#include <cstdint>
#include <string>

#include "platform/registry_os.h"

void RegWriteInt(plat::reg::Key key, const std::string& name, std::int32_t value);
// Any value of up to four bytes, whatever its type, reads as a little-endian
// number; a missing value or longer data reads 0.
std::int32_t RegReadInt(plat::reg::Key key, const std::string& name);
void RegWriteBool(plat::reg::Key key, const std::string& name, bool value);
// On when the low 8 bits of the number are not all zero.
bool RegReadBool(plat::reg::Key key, const std::string& name);
// Stored as REG_SZ with its terminating zero byte.
void RegWriteStr(plat::reg::Key key, const std::string& name, const std::string& text);
// The longest text value that RegReadStr reads, in bytes: a command line
// holds at most 32,767 characters and its zero.
constexpr std::uint32_t kLongestRegText = 32768;
// The bytes up to the first zero byte, or all of them; empty when missing,
// and when the value is longer than kLongestRegText, which is not read.
std::string RegReadStr(plat::reg::Key key, const std::string& name);

// Owns an open key for the length of one operation.
class RegKeyOwner {
 public:
  RegKeyOwner() = default;
  ~RegKeyOwner() { Close(); }
  RegKeyOwner(const RegKeyOwner&) = delete;
  RegKeyOwner& operator=(const RegKeyOwner&) = delete;
  bool Open(const std::string& path, std::uint32_t access);
  bool Create(const std::string& path, std::uint32_t access);
  void Close();
  plat::reg::Key Get() const { return key_; }

 private:
  plat::reg::Key key_ = 0;
};
