// Run: cmake --build build/win64 --target free_up_bench, then under Wine:
//   WINEDEBUG=-all /usr/lib/wine/wine64 build/win64/bench/free_up_bench.exe
//
// Throughput of one free-up attempt's memory work (plat::AllocateZeroFilledBlock
// then plat::ReleaseBlock) against the plainest way to do the same in this
// process: VirtualAlloc reserve+commit, memset of every byte, VirtualFree.
// Each figure is the median of several runs (5, or the number given as the
// only argument), engine and raw runs alternating so that neither always comes
// first. Exit code: 0 when every ratio meets the target, 1 when one does not,
// 2 when a block could not be obtained.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/memory_os.h"

namespace {

constexpr std::uint64_t kMB = 1ull << 20;
constexpr std::uint64_t kSizesMB[] = {64, 256, 512};
constexpr int kDefaultRuns = 5;
constexpr double kTargetRatio = 0.97;

double Seconds(LONGLONG ticks) {
  static const LONGLONG frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f.QuadPart;
  }();
  return static_cast<double>(ticks) / static_cast<double>(frequency);
}

LONGLONG Now() {
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return t.QuadPart;
}

// Seconds for one engine attempt's block: obtained, written, given back;
// a negative figure when the block could not be obtained.
double EngineRun(std::uint64_t size) {
  const LONGLONG start = Now();
  plat::Block block = plat::AllocateZeroFilledBlock(size);
  if (!block.Obtained()) return -1;
  plat::ReleaseBlock(block);
  return Seconds(Now() - start);
}

// Seconds for the same work done directly (negative as above).
double RawRun(std::uint64_t size) {
  const LONGLONG start = Now();
  void* base =
      VirtualAlloc(nullptr, static_cast<SIZE_T>(size), MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (!base) return -1;
  std::memset(base, 0, static_cast<std::size_t>(size));
  VirtualFree(base, 0, MEM_RELEASE);
  return Seconds(Now() - start);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : kDefaultRuns;
  std::printf(
      "Free-up engine benchmark: median of %d runs per figure, engine and raw alternating\n\n",
      runs);
  std::printf("%8s  %12s  %12s  %10s\n", "size MB", "engine MB/s", "raw MB/s", "engine/raw");
  double minRatio = 0;
  bool first = true;
  for (std::uint64_t sizeMB : kSizesMB) {
    const std::uint64_t size = sizeMB * kMB;
    // One untimed run of each, so that neither pays for first use alone.
    if (EngineRun(size) < 0 || RawRun(size) < 0) {
      std::printf("\nA block could not be obtained: not enough memory for this benchmark.\n");
      return 2;
    }
    std::vector<double> engine, raw;
    for (int run = 0; run < runs; ++run) {
      if (run % 2 == 0) {
        engine.push_back(EngineRun(size));
        raw.push_back(RawRun(size));
      } else {
        raw.push_back(RawRun(size));
        engine.push_back(EngineRun(size));
      }
    }
    const double engineRate = static_cast<double>(sizeMB) / Median(engine);
    const double rawRate = static_cast<double>(sizeMB) / Median(raw);
    const double ratio = engineRate / rawRate;
    std::printf("%8llu  %12.1f  %12.1f  %10.3f\n", static_cast<unsigned long long>(sizeMB),
                engineRate, rawRate, ratio);
    minRatio = first ? ratio : std::min(minRatio, ratio);
    first = false;
  }
  const bool met = minRatio >= kTargetRatio;
  std::printf("\nminimum ratio %.3f (target >= %.2f): %s\n", minRatio, kTargetRatio,
              met ? "met" : "NOT met");
  return met ? 0 : 1;
}
