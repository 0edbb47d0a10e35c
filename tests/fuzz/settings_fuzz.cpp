// The randomised driver of the settings loader: builds any number of
// registries from a seeded generator, loads each one and checks every rule.
//
//   settings_fuzz ITERATIONS [SEED [FIRST]]
//
// Input i of a seed is the same on every run, so a failure names the command
// that repeats just that input.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/fuzz/settings_model.h"

namespace {

// splitmix64: a small generator that any (seed, input number) pair starts well.
class SeededSource : public qvfuzz::ByteSource {
 public:
  SeededSource(std::uint64_t seed, std::uint64_t input)
      : state_(seed * 0x9E3779B97F4A7C15ull ^ (input + 1) * 0xBF58476D1CE4E5B9ull) {}
  std::uint8_t Byte() override {
    if (left_ == 0) {
      std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
      bits_ = z ^ (z >> 31);
      left_ = 8;
    }
    --left_;
    const auto b = static_cast<std::uint8_t>(bits_);
    bits_ >>= 8;
    return b;
  }

 private:
  std::uint64_t state_;
  std::uint64_t bits_ = 0;
  int left_ = 0;
};

bool ParseNumber(const char* text, std::uint64_t* value) {
  char* end = nullptr;
  *value = std::strtoull(text, &end, 10);
  return *text != '\0' && *end == '\0';
}

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t iterations = 0, seed = 1, first = 0;
  if (argc < 2 || argc > 4 || !ParseNumber(argv[1], &iterations) ||
      (argc > 2 && !ParseNumber(argv[2], &seed)) || (argc > 3 && !ParseNumber(argv[3], &first))) {
    std::fprintf(stderr, "usage: %s ITERATIONS [SEED [FIRST]]\n", argv[0]);
    return 2;
  }

  // How often each path was taken: a generator that never reaches one would
  // show here.
  std::uint64_t firstRun = 0, loaded = 0, unreadable = 0, off = 0, matched = 0, rewritten = 0,
                kept = 0, another = 0;
  for (std::uint64_t i = first; i < first + iterations; ++i) {
    SeededSource source(seed, i);
    const qvfuzz::Scenario scenario = qvfuzz::MakeScenario(source);
    const qvfuzz::Result result = qvfuzz::RunAndCheck(scenario);
    if (!result.failure.empty()) {
      std::printf(
          "input %llu of seed %llu failed:\n%s\nthe input:\n%s\nrepeat it with: %s 1 %llu %llu\n",
          static_cast<unsigned long long>(i), static_cast<unsigned long long>(seed),
          result.failure.c_str(), qvfuzz::Describe(scenario).c_str(), argv[0],
          static_cast<unsigned long long>(seed), static_cast<unsigned long long>(i));
      return 1;
    }
    ++(result.outcome == qvfuzz::Outcome::Loaded ? loaded : firstRun);
    switch (result.runOutcome) {
      case qvfuzz::RunOutcome::Unreadable:
        ++unreadable;
        break;
      case qvfuzz::RunOutcome::Off:
        ++off;
        break;
      case qvfuzz::RunOutcome::Matched:
        ++matched;
        break;
      case qvfuzz::RunOutcome::Rewritten:
        ++rewritten;
        break;
      case qvfuzz::RunOutcome::Kept:
        ++kept;
        break;
      case qvfuzz::RunOutcome::Another:
        ++another;
        break;
    }
  }
  std::printf(
      "settings_fuzz: %llu inputs run (seed %llu), every check held\n"
      "  settings loaded %llu, first run %llu; Run entry unreadable %llu, off %llu, "
      "matched %llu, rewritten %llu, kept %llu, another copy's %llu\n",
      static_cast<unsigned long long>(iterations), static_cast<unsigned long long>(seed),
      static_cast<unsigned long long>(loaded), static_cast<unsigned long long>(firstRun),
      static_cast<unsigned long long>(unreadable), static_cast<unsigned long long>(off),
      static_cast<unsigned long long>(matched), static_cast<unsigned long long>(rewritten),
      static_cast<unsigned long long>(kept), static_cast<unsigned long long>(another));
  return 0;
}
