// The coverage-guided fuzzer of the settings loader: the fuzzer's bytes make
// the choices that the randomised driver draws from its generator.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "tests/fuzz/settings_model.h"

namespace {

// The input's bytes in order, then zeros once they run out.
class DataSource : public qvfuzz::ByteSource {
 public:
  DataSource(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t Byte() override { return at_ < size_ ? data_[at_++] : 0; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  DataSource source(data, size);
  const qvfuzz::Scenario scenario = qvfuzz::MakeScenario(source);
  const qvfuzz::Result result = qvfuzz::RunAndCheck(scenario);
  if (!result.failure.empty()) {
    std::fprintf(stderr, "%s\nthe input:\n%s", result.failure.c_str(),
                 qvfuzz::Describe(scenario).c_str());
    std::abort();
  }
  return 0;
}
