// Registry data as the tests write and compare it: raw value bytes, and a
// whole key's contents as plain values that compare with ==.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/headless/headless.h"

namespace qvtest {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kTypeExpandSz = 2;
constexpr std::uint32_t kTypeBinary = 3;
constexpr std::uint32_t kTypeQword = 11;

// A REG_DWORD's four bytes, low byte first.
inline Bytes Dword(std::uint32_t v) {
  return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
          static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
}

// A text's bytes, with the terminating zero byte when `zero`.
inline Bytes Text(const std::string& text, bool zero = true) {
  Bytes data(text.begin(), text.end());
  if (zero) data.push_back(0);
  return data;
}

// Value name (upper-cased, as the backend keys them) -> type and data.
using KeyContents = std::map<std::string, std::pair<std::uint32_t, Bytes>>;

// The key's values now; empty when the key does not exist.
inline KeyContents Contents(const std::string& path) {
  KeyContents contents;
  const auto& keys = plat::headless::W().keys;
  auto key = keys.find(plat::headless::KeyName(path));
  if (key == keys.end()) return contents;
  for (const auto& [name, value] : key->second) contents[name] = {value.type, value.data};
  return contents;
}

}  // namespace qvtest
