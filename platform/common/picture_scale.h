// Enlarging (or shrinking) a picture for the screen's scale, once, when the
// window that shows it is made. Each new pixel is the average of the old
// pixels under it, weighted by how much of each it covers ("area
// averaging"). At a whole factor (200%) every old pixel becomes a block of
// new ones, so pixel art stays exactly as sharp as it was drawn; at 125%
// or 150% only the pixels that straddle a border of the old grid mix their
// neighbours, which keeps the rows and columns of a drawing even without
// the blur of a smoother filter. The same on every Windows: the system's
// own smooth stretching is missing on Windows 9x.
#pragma once

#include <cstdint>
#include <cstdlib>

namespace plat {

// Gives back memory taken with std::malloc (for a std::unique_ptr).
struct FreeMemory {
  void operator()(void* memory) const { std::free(memory); }
};

// A picture's pixels as 0x00RRGGBB, rows top down, `stride` pixels from
// one row to the next (a part of a larger picture has its stride).
struct PixelView {
  std::uint32_t* pixels;
  int width;
  int height;
  int stride;
};
struct ConstPixelView {
  const std::uint32_t* pixels;
  int width;
  int height;
  int stride;
};

// Fills `target` with `source` resampled to the target's size. False, with
// the target unchanged, when either is empty or there is no memory for the
// work.
bool ResamplePixels(const ConstPixelView& source, const PixelView& target);

}  // namespace plat
