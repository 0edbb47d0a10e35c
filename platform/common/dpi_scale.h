// The one rule by which a backend draws the forms' designs at the screen's
// scale. Forms and controls are laid out in pixels of a 96-DPI screen; a
// screen of another DPI gets every coordinate multiplied by DPI/96 and
// rounded to the nearest pixel (halves away from zero).
//
// The rule scales edges, never sizes: a control's right edge on the screen
// is its design right edge (left + width) scaled, not its scaled left edge
// plus its scaled width. Two neighbours that share an edge in the design
// therefore share it on the screen too, and controls that line up in the
// design line up on the screen, whatever the rounding does to each width.
#pragma once

#include "platform/types.h"

namespace plat {

// The DPI at which the designs are drawn as they are.
constexpr int kDesignDpi = 96;

// The scale a backend works with for a DPI that the system reports. A DPI
// below 96 (0 from some remote sessions, or a screen set smaller than the
// designs) or beyond 480 (500%, the largest Windows offers) counts as 96.
int UsableDpi(int dpi);

// A coordinate of the design, measured from its parent's origin, at `dpi`.
int ScaleToDpi(int design, int dpi);

// Where a box of the design lies at `dpi`, in the same parent's pixels.
struct PixelBox {
  int left = 0;
  int top = 0;
  int right = 0;  // exclusive, as a Windows RECT
  int bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};
// `origin` is where the design's (0, 0) lies on the screen: the box's own
// design offset is scaled from there.
PixelBox ScaleBox(const Bounds& design, int dpi, Point origin = {});

// A length measured on the screen at `dpi` (a text's width), in design
// pixels: the fewest that cover it once scaled back.
int DesignLength(int pixels, int dpi);

}  // namespace plat
