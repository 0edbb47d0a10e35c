// The Windows program's own C library functions (platform/win32/c_runtime.cpp),
// built here under names of their own (qv_memset...) beside the host's C
// library, and checked against plain byte-by-byte results and the host's own
// character functions.
#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#define QV_C_RUNTIME_NAME(name) qv_##name
#include "platform/win32/c_runtime.cpp"

namespace {

constexpr std::size_t kGuard = 16;
constexpr std::size_t kMaxLength = 40;  // several words and every remainder
constexpr std::size_t kMaxOffset = 8;   // every alignment of a 64-bit word

// A buffer of recognisable bytes: byte i is `seed + 7 * i`.
std::vector<unsigned char> Pattern(std::size_t size, unsigned seed) {
  std::vector<unsigned char> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<unsigned char>(seed + 7 * i);
  return bytes;
}

// Writes only the bytes it is given, at any alignment and length, and returns
// its destination; the value is taken as an unsigned char.
TEST(CRuntime, MemsetWritesExactlyItsRange) {
  for (std::size_t offset = 0; offset < kMaxOffset; ++offset) {
    for (std::size_t length = 0; length <= kMaxLength; ++length) {
      std::vector<unsigned char> buffer = Pattern(kMaxOffset + kMaxLength + kGuard, 1);
      std::vector<unsigned char> expected = buffer;
      for (std::size_t i = 0; i < length; ++i) expected[offset + i] = 0xab;
      EXPECT_EQ(qv_memset(buffer.data() + offset, 0x1ab, length), buffer.data() + offset);
      EXPECT_EQ(buffer, expected) << "offset " << offset << ", length " << length;
    }
  }
}

// Copies between blocks at different alignments of source and destination.
TEST(CRuntime, MemcpyAndMemmoveCopySeparateBlocks) {
  const std::vector<unsigned char> source = Pattern(kMaxOffset + kMaxLength, 3);
  for (auto copy : {qv_memcpy, qv_memmove}) {
    for (std::size_t from = 0; from < kMaxOffset; ++from) {
      for (std::size_t to = 0; to < kMaxOffset; ++to) {
        for (std::size_t length = 0; length <= kMaxLength; ++length) {
          std::vector<unsigned char> buffer = Pattern(kMaxOffset + kMaxLength + kGuard, 5);
          std::vector<unsigned char> expected = buffer;
          std::memcpy(expected.data() + to, source.data() + from, length);
          EXPECT_EQ(copy(buffer.data() + to, source.data() + from, length), buffer.data() + to);
          ASSERT_EQ(buffer, expected) << "from " << from << " to " << to << ", length " << length;
        }
      }
    }
  }
}

// An overlapping move gives what a copy through a separate buffer gives,
// whichever way the blocks overlap; then the next copy still goes forwards.
TEST(CRuntime, MemmoveOverlapping) {
  for (std::size_t from = 0; from <= 2 * kMaxOffset; ++from) {
    for (std::size_t to = 0; to <= 2 * kMaxOffset; ++to) {
      for (std::size_t length = 0; length <= kMaxLength; ++length) {
        std::vector<unsigned char> buffer = Pattern(2 * kMaxOffset + kMaxLength + kGuard, 9);
        std::vector<unsigned char> expected = buffer;
        const std::vector<unsigned char> moved(buffer.begin() + from,
                                               buffer.begin() + from + length);
        std::copy(moved.begin(), moved.end(), expected.begin() + to);
        EXPECT_EQ(qv_memmove(buffer.data() + to, buffer.data() + from, length), buffer.data() + to);
        ASSERT_EQ(buffer, expected) << "from " << from << " to " << to << ", length " << length;
      }
    }
  }
  const std::vector<unsigned char> source = Pattern(kMaxLength, 11);
  std::vector<unsigned char> copied(kMaxLength);
  qv_memcpy(copied.data(), source.data(), kMaxLength);
  EXPECT_EQ(copied, source);
}

int Sign(int value) {
  return (value > 0) - (value < 0);
}

TEST(CRuntime, ComparisonsAndSearches) {
  const struct {
    const char* a;
    const char* b;
    std::size_t count;  // for memcmp
    int sign;           // of memcmp over count, and of strcmp
  } comparisons[] = {
      {"", "", 0, 0},
      {"abc", "abc", 4, 0},
      {"abc", "abd", 4, -1},
      {"abd", "abc", 4, 1},
      {"ab", "abc", 3, -1},  // the end of the shorter one compares low
      {"abc", "ab", 3, 1},
      {"\x80", "\x7f", 1, 1},  // bytes compare as unsigned
      {"\x7f", "\xff", 1, -1},
  };
  for (const auto& c : comparisons) {
    EXPECT_EQ(Sign(qv_memcmp(c.a, c.b, c.count)), c.sign) << c.a << " / " << c.b;
    EXPECT_EQ(Sign(qv_strcmp(c.a, c.b)), c.sign) << c.a << " / " << c.b;
  }
  EXPECT_EQ(qv_memcmp("abcX", "abcY", 3), 0) << "a difference past the count";

  const char text[] = "a\xe9z\xe9";
  EXPECT_EQ(qv_memchr(text, 0xe9, 4), text + 1);
  EXPECT_EQ(qv_memchr(text, 0x100 + 'z', 4), text + 2) << "the value is taken as a byte";
  EXPECT_EQ(qv_memchr(text, '\0', 5), text + 4);
  EXPECT_EQ(qv_memchr(text, 'z', 2), nullptr) << "past the count";
  EXPECT_EQ(qv_memchr(text, 'z', 0), nullptr);

  for (const char* s : {"", "a", "seven c", "\xff\x80"}) EXPECT_EQ(qv_strlen(s), std::strlen(s)) << s;
}

// The character functions answer as the host's do in the "C" locale, for
// every byte and EOF.
TEST(CRuntime, CharacterFunctionsAsInTheCLocale) {
  for (int c = -1; c <= UCHAR_MAX; ++c) {
    EXPECT_EQ(qv_isalpha(c) != 0, std::isalpha(c) != 0) << c;
    EXPECT_EQ(qv_isxdigit(c) != 0, std::isxdigit(c) != 0) << c;
    EXPECT_EQ(qv_tolower(c), std::tolower(c)) << c;
    EXPECT_EQ(qv_toupper(c), std::toupper(c)) << c;
  }
}

}  // namespace
