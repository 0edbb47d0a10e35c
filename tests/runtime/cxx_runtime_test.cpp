// The Windows program's stand-ins for the C++ runtime's error helpers and
// operator new. The program is built without exceptions, so each helper ends
// the program (EndOnRuntimeError) with the message the library would give.
// Here, where exceptions are available to the test, the end is replaced by a
// throw that the test catches, to read the message.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "platform/win32/runtime_error.h"

namespace {

struct Ended {
  std::string message;
};

}  // namespace

namespace plat::win32 {

void EndOnRuntimeError(const char* message) {
  throw Ended{message};
}

}  // namespace plat::win32

namespace {

// The message the program ended with, or a failure when it carried on.
std::string EndOf(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const Ended& ended) {
    return ended.message;
  }
  ADD_FAILURE() << "the program did not end";
  return {};
}

TEST(CxxRuntime, ContainerErrorsEndWithTheLibraryMessage) {
  const struct {
    const char* name;
    std::function<void()> operation;
    const char* message;
  } cases[] = {
      {"substr past the end", [] { (void)std::string("abc").substr(5); },
       "basic_string::substr: __pos (which is 5) > this->size() (which is 3)"},
      {"string at", [] { (void)std::string().at(3); },
       "basic_string::at: __n (which is 3) >= this->size() (which is 0)"},
      {"vector at", [] { (void)std::vector<int>(2).at(7); },
       "vector::_M_range_check: __n (which is 7) >= this->size() (which is 2)"},
      {"string too long", [] { std::string().reserve(std::string().max_size() + 1); },
       "basic_string::_M_create"},
      {"string from null", [] { std::string text(static_cast<const char*>(nullptr)); },
       "basic_string: construction from null is not valid"},
  };
  for (const auto& c : cases) EXPECT_EQ(EndOf(c.operation), c.message) << c.name;
}

TEST(CxxRuntime, FormattedMessages) {
  const std::string longText(400, 'a');
  const struct {
    const char* name;
    std::function<void()> operation;
    std::string message;
  } cases[] = {
      {"%s, %zu, %lu, %u and %%",
       [] { std::__throw_out_of_range_fmt("%s %zu %lu %u 100%%", "x", std::size_t{0}, 42ul, 7u); },
       "x 0 42 7 100%"},
      {"largest size", [] { std::__throw_out_of_range_fmt("%zu", static_cast<std::size_t>(-1)); },
       std::to_string(static_cast<std::size_t>(-1))},
      {"unknown conversion copied",
       [] {
         const char* format = "a %d b";  // not a literal: the compiler would check it
         std::__throw_out_of_range_fmt(format);
       },
       "a %d b"},
      {"long text cut at 255 characters",
       [&] { std::__throw_out_of_range_fmt("%s!", longText.c_str()); }, longText.substr(0, 255)},
      {"plain message", [] { std::__throw_invalid_argument("stoi"); }, "stoi"},
  };
  for (const auto& c : cases) EXPECT_EQ(EndOf(c.operation), c.message) << c.name;
}

TEST(CxxRuntime, MemoryThatRunsOutEndsTheProgram) {
  EXPECT_EQ(EndOf([] { std::__throw_bad_alloc(); }), "Out of memory");
  // More than any heap can give: operator new itself ends the program.
  EXPECT_EQ(EndOf([] {
              void* volatile block = ::operator new(SIZE_MAX / 2);
              ::operator delete(block);
            }),
            "Out of memory");
  // A request for nothing still gets a block of its own.
  void* a = ::operator new(0);
  void* b = ::operator new(0);
  EXPECT_NE(a, nullptr);
  EXPECT_NE(a, b);
  ::operator delete(a);
  ::operator delete(b);
}

}  // namespace
