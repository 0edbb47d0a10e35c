/*
 * Applies the header's rule in integers: the reported DPI is clamped, coordinates are rounded with
 * halves going away from zero, box edges are scaled one by one, and lengths are scaled back by
 * searching upward.
 */
#include "platform/common/dpi_scale.h"

namespace plat {

namespace {

// 500%, the largest scale Windows offers.
constexpr int kLargestDpi = 480;

}  // namespace

int UsableDpi(int dpi) {
  return dpi < kDesignDpi || dpi > kLargestDpi ? kDesignDpi : dpi;
}

int ScaleToDpi(int design, int dpi) {
  // A coordinate far off the screen (-32000) times 480 still fits in 32 bits.
  const int scaled = design * UsableDpi(dpi);
  constexpr int half = kDesignDpi / 2;
  // At 144 DPI, 3 becomes 432, and (432+48)/96 gives 5; -3 gives -5.
  return scaled >= 0 ? (scaled + half) / kDesignDpi : -((half - scaled) / kDesignDpi);
}

PixelBox ScaleBox(const Bounds& design, int dpi, Point origin) {
  return PixelBox{origin.x + ScaleToDpi(design.left, dpi), origin.y + ScaleToDpi(design.top, dpi),
                  origin.x + ScaleToDpi(design.left + design.width, dpi),
                  origin.y + ScaleToDpi(design.top + design.height, dpi)};
}

int DesignLength(int pixels, int dpi) {
  if (pixels <= 0) return pixels;
  // At 120 DPI, 11 pixels first give 8, which scales back to only 10, so the loop moves on to 9.
  int design = pixels * kDesignDpi / UsableDpi(dpi);
  while (ScaleToDpi(design, dpi) < pixels) ++design;
  return design;
}

}  // namespace plat
