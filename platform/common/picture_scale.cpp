#include "platform/common/picture_scale.h"

#include <algorithm>
#include <vector>

namespace plat {

namespace {

// One line of pixels, `count` of them `step` apart, resampled to `newCount`
// pixels `newStep` apart. In units of 1/(count * newCount) of the line, an
// old pixel j covers [j * newCount, (j + 1) * newCount) and a new pixel i
// covers [i * count, (i + 1) * count): the weights are the overlaps, whole
// numbers that add up to `count` for every new pixel.
void ResampleLine(const std::uint32_t* line, int count, int step, std::uint32_t* out,
                  int newCount, int newStep) {
  for (int i = 0; i < newCount; ++i) {
    const long long from = static_cast<long long>(i) * count;
    const long long to = from + count;
    unsigned long long sum[3] = {0, 0, 0};
    for (long long j = from / newCount; j * newCount < to; ++j) {
      const long long weight = std::min(to, (j + 1) * newCount) - std::max(from, j * newCount);
      const std::uint32_t pixel = line[j * step];
      for (int c = 0; c < 3; ++c) sum[c] += weight * ((pixel >> (8 * c)) & 0xFF);
    }
    std::uint32_t value = 0;
    for (int c = 0; c < 3; ++c) {
      value |= static_cast<std::uint32_t>((sum[c] + count / 2) / count) << (8 * c);
    }
    out[static_cast<long long>(i) * newStep] = value;
  }
}

}  // namespace

void ResamplePixels(const ConstPixelView& source, const PixelView& target) {
  // Across first, into a picture of the new width and the old height; then down.
  std::vector<std::uint32_t> across(static_cast<std::size_t>(target.width) * source.height);
  for (int y = 0; y < source.height; ++y) {
    ResampleLine(source.pixels + static_cast<long long>(y) * source.stride, source.width, 1,
                 &across[static_cast<std::size_t>(y) * target.width], target.width, 1);
  }
  for (int x = 0; x < target.width; ++x) {
    ResampleLine(&across[static_cast<std::size_t>(x)], source.height, target.width,
                 target.pixels + x, target.height, target.stride);
  }
}

}  // namespace plat
