// Button pictures and captions, shared by the push and the speed buttons.
#pragma once

#include <windows.h>

#include <string>

#include "platform/win32/gdi.h"

namespace plat::win32 {

// A picture from the program's resources holding a button's states side by
// side as squares: normal, then disabled. The colour of its bottom-left pixel
// is transparent.
class Glyph {
 public:
  // Loads the picture for a button drawn at `dpi` over `background`. At 96
  // DPI it is drawn as it is, its transparent pixels masked out; at another
  // DPI each state is resampled to the scaled size once, here, over the
  // background (the resampling mixes the border pixels with what shows
  // through). False when the resource is missing; the glyph is then empty.
  bool Load(const char* resource, int dpi, COLORREF background);
  bool Loaded() const { return static_cast<bool>(picture_); }
  int Size() const { return size_; }  // the width and height of one state
  // Draws the state for `enabled` with its top-left corner at x, y.
  void Draw(HDC dc, int x, int y, bool enabled) const;

 private:
  GdiObject<HBITMAP> picture_;
  GdiObject<HBITMAP> mask_;  // 1 where the picture is transparent; none when scaled
  int size_ = 0;
  int states_ = 0;
};

// Draws a one-line caption within `at` (DrawText's `format`), in `colour`,
// or engraved in the system's shadow and highlight colours when disabled.
void DrawCaption(HDC dc, const std::string& text, RECT at, UINT format, bool enabled,
                 COLORREF colour);

// The size of a one-line caption in the font selected into `dc`; an access
// key's "&" takes no room.
SIZE CaptionSize(HDC dc, const std::string& text);

}  // namespace plat::win32
