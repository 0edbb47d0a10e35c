// The error helpers that the standard containers and strings call, as the
// Windows program defines them: each raises an error that the application's
// error box catches (a std::exception) with the library's message.
#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// What `operation` raised: its message, and whether it was the stand-in's
// class (the library's own would be a std::logic_error or runtime_error).
struct Raised {
  std::string what;
  bool libraryClass = false;
};

Raised Catch(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const std::exception& error) {
    const bool library = dynamic_cast<const std::logic_error*>(&error) ||
                         dynamic_cast<const std::runtime_error*>(&error);
    return {error.what(), library};
  }
  ADD_FAILURE() << "nothing was raised";
  return {};
}

TEST(CxxRuntime, ContainerErrorsCarryTheLibraryMessage) {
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
  for (const auto& c : cases) {
    const Raised raised = Catch(c.operation);
    EXPECT_EQ(raised.what, c.message) << c.name;
    EXPECT_FALSE(raised.libraryClass) << c.name << ": the library's own helper ran";
  }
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
  for (const auto& c : cases) {
    EXPECT_EQ(Catch(c.operation).what, c.message) << c.name;
  }
}

TEST(CxxRuntime, SmallLibraryErrorsKeepTheirClasses) {
  EXPECT_THROW(std::__throw_bad_alloc(), std::bad_alloc);
  EXPECT_THROW(std::__throw_bad_cast(), std::bad_cast);
  EXPECT_THROW(std::__throw_bad_array_new_length(), std::bad_array_new_length);
}

}  // namespace
