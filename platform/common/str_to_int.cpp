/*
 * Decimal text for 64-bit integers, and parsing of decimal or hexadecimal text that reports a
 * failure as an error status with a fixed message.
 */
#include <cctype>
#include <cstdint>
#include <string>

#include "platform/application.h"

namespace plat {

namespace {

// Accepts leading spaces only, then an optional sign, then either no prefix or a hex prefix ($, x
// or 0x). At least one digit must follow, and any other character after that fails, trailing
// spaces included.
bool Convert(const std::string& text, int* result) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  } else if (i < text.size() && (text[i] == 'x' || text[i] == 'X')) {
    base = 16;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i >= text.size()) return false;
  std::uint64_t value = 0;
  for (; i < text.size(); ++i) {
    int c = static_cast<unsigned char>(text[i]);
    int digit;
    if (std::isdigit(c)) {
      digit = c - '0';
    } else if (base == 16 && std::isxdigit(c)) {
      digit = std::tolower(c) - 'a' + 10;
    } else {
      return false;
    }
    value = value * base + digit;
    // Checked at each step, so value stays below 2^36 and never wraps. "$FFFFFFFF" gives -1, and
    // so does "-$1", while decimal 2147483648 fails and -2147483648 passes.
    if (value > 0xFFFFFFFFull) return false;
  }
  if (base == 10) {
    // Decimal numbers must fit a signed 32-bit integer.
    if (negative ? value > 0x80000000ull : value > 0x7FFFFFFFull) return false;
    *result =
        negative ? static_cast<int>(-static_cast<std::int64_t>(value)) : static_cast<int>(value);
  } else {
    // Hexadecimal numbers fill the 32 bits, as the toolkit reads them.
    auto bits = static_cast<std::uint32_t>(value);
    *result = static_cast<int>(negative ? 0u - bits : bits);
  }
  return true;
}

}  // namespace

std::string IntToStr(std::int64_t value) {
  // Digit by digit, subtracting powers of ten: a 32-bit program would call
  // the compiler's runtime library for every 64-bit division.
  // clang-format off
  static constexpr std::uint64_t kPowers[] = {
      10000000000000000000ull, 1000000000000000000ull, 100000000000000000ull,
      10000000000000000ull,    1000000000000000ull,    100000000000000ull,
      10000000000000ull,       1000000000000ull,       100000000000ull,
      10000000000ull,          1000000000ull,          100000000ull,
      10000000ull,             1000000ull,             100000ull,
      10000ull,                1000ull,                100ull,
      10ull,                   1ull};
  // clang-format on
  std::string text;
  std::uint64_t rest = static_cast<std::uint64_t>(value);
  if (value < 0) {
    text += '-';
    // Negating in unsigned arithmetic also covers the most negative value: -5 becomes 2^64 - 5,
    // then 5.
    rest = 0 - rest;
  }
  bool leading = true;  // no digit written yet: zeros are left out
  for (std::uint64_t power : kPowers) {
    char digit = '0';
    while (rest >= power) {
      rest -= power;
      ++digit;
    }
    // Zeros before the first digit are skipped, but the ones place always prints: 305 gives "305",
    // and 0 gives "0".
    if (digit == '0' && leading && power != 1) continue;
    leading = false;
    text += digit;
  }
  return text;
}

Status NotAnInteger(const std::string& text) {
  std::string message = "'";
  message += text;
  message += "' is not a valid integer value";
  return Status::Error(std::move(message));
}

Result<int> StrToInt(const std::string& text) {
  int value = 0;
  // On failure the error status is returned, for example "'12a' is not a valid integer value".
  if (!Convert(text, &value)) return NotAnInteger(text);
  return value;
}

}  // namespace plat
