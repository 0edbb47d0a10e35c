#include "platform/common/picture_scale.h"

#include <cstdlib>
#include <memory>

namespace plat {

namespace {

// One line of pixels, `count` of them `step` apart, resampled to `newCount`
// pixels `newStep` apart. In units of 1/(count * newCount) of the line, an
// old pixel j covers [j * newCount, (j + 1) * newCount) and a new pixel i
// covers [i * count, (i + 1) * count): the weights are the overlaps, whole
// numbers that add up to `count` for every new pixel. (Pictures are a few
// hundred pixels across: every sum fits in 32 bits.)
void ResampleLine(const std::uint32_t* line, int count, int step, std::uint32_t* out,
                  int newCount, int newStep) {
  for (int i = 0; i < newCount; ++i) {
    const int from = i * count;
    const int to = from + count;
    unsigned sum[3] = {0, 0, 0};
    for (int j = from / newCount; j * newCount < to; ++j) {
      const int end = (j + 1) * newCount < to ? (j + 1) * newCount : to;
      const unsigned weight = static_cast<unsigned>(end - (j * newCount > from ? j * newCount : from));
      const std::uint32_t pixel = line[j * step];
      for (int c = 0; c < 3; ++c) sum[c] += weight * ((pixel >> (8 * c)) & 0xFF);
    }
    std::uint32_t value = 0;
    const unsigned whole = static_cast<unsigned>(count);
    for (int c = 0; c < 3; ++c) value |= ((sum[c] + whole / 2) / whole) << (8 * c);
    out[i * newStep] = value;
  }
}

}  // namespace

bool ResamplePixels(const ConstPixelView& source, const PixelView& target) {
  // Each new pixel is a sum divided by the old count: an empty picture (a part
  // of a bitmap with more states than pixels across) has nothing to average.
  if (source.width <= 0 || source.height <= 0 || target.width <= 0 || target.height <= 0) {
    return false;
  }
  // Across first, into a picture of the new width and the old height; then down.
  // From the C runtime, which answers a shortage with null rather than an
  // exception.
  std::unique_ptr<std::uint32_t, FreeMemory> across(static_cast<std::uint32_t*>(
      std::malloc(sizeof(std::uint32_t) * target.width * source.height)));
  if (!across) return false;
  for (int y = 0; y < source.height; ++y) {
    ResampleLine(source.pixels + y * source.stride, source.width, 1,
                 across.get() + y * target.width, target.width, 1);
  }
  for (int x = 0; x < target.width; ++x) {
    ResampleLine(across.get() + x, source.height, target.width, target.pixels + x, target.height,
                 target.stride);
  }
  return true;
}

}  // namespace plat
