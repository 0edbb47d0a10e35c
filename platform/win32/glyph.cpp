/*
 * Loads a button picture from the program's resources and draws one of its states, and draws and
 * measures one-line captions. Load splits the bitmap into squares as tall as it is, takes the
 * transparent colour from its bottom-left pixel, then either resamples the bitmap to the
 * DPI-scaled size over the background or builds a monochrome mask at the original size. Draw
 * copies one state: directly when there is no mask, otherwise through the mask. A failed Load
 * leaves the glyph empty, and Draw then does nothing.
 */
#include "platform/win32/glyph.h"

#include <algorithm>

#include "platform/common/dpi_scale.h"
#include "platform/win32/pixels.h"

namespace plat::win32 {

bool Glyph::Load(const char* resource, int dpi, COLORREF background) {
  picture_.reset(LoadBitmapA(GetModuleHandleA(nullptr), resource));
  mask_.reset();
  size_ = states_ = 0;
  if (!picture_) return false;
  BITMAP info{};
  GetObjectA(picture_.get(), sizeof info, &info);
  size_ = info.bmHeight;
  // The number of states is the width over the height, at least 1: a 32×16 picture gives 2. A zero
  // height is treated as 1 for the division.
  states_ = std::max(1, static_cast<int>(info.bmWidth / std::max(1L, info.bmHeight)));
  WindowDC screen(nullptr);
  MemoryDC picture(screen.get());
  COLORREF clear;
  {
    // The inner scope takes the bitmap back out of the memory DC before it is resampled or
    // selected again below.
    SelectedObject pictureIn(picture.get(), picture_.get());
    clear = GetPixel(picture.get(), 0, info.bmHeight - 1);
  }

  const int scaled = ScaleToDpi(size_, dpi);
  // When resampling fails, the glyph keeps its original size and gets a mask instead.
  if (scaled != size_) {
    if (HBITMAP bitmap =
            ResampledBitmap(picture_.get(), scaled, scaled, states_, clear, background)) {
      picture_.reset(bitmap);
      size_ = scaled;
      return true;
    }
  }

  // Copying a colour picture to a monochrome one makes the pixels of the
  // source's background colour 1 and all others 0.
  mask_.reset(CreateBitmap(info.bmWidth, info.bmHeight, 1, 1, nullptr));
  MemoryDC mask(screen.get());
  SelectedObject pictureIn(picture.get(), picture_.get());
  SelectedObject maskIn(mask.get(), mask_.get());
  // The source DC's background colour decides which pixels become 1 in the monochrome copy.
  SetBkColor(picture.get(), clear);
  BitBlt(mask.get(), 0, 0, info.bmWidth, info.bmHeight, picture.get(), 0, 0, SRCCOPY);
  return true;
}

void Glyph::Draw(HDC dc, int x, int y, bool enabled) const {
  if (!Loaded()) return;
  // The disabled state is the second square, so at size 16 it starts at x = 16. A single-state
  // picture always uses x = 0.
  const int source = (!enabled && states_ > 1 ? 1 : 0) * size_;
  MemoryDC picture(dc);
  if (!mask_) {
    // Resampled over its background already.
    SelectedObject pictureIn(picture.get(), picture_.get());
    BitBlt(dc, x, y, size_, size_, picture.get(), source, 0, SRCCOPY);
    return;
  }
  MemoryDC mask(dc);
  SelectedObject pictureIn(picture.get(), picture_.get());
  SelectedObject maskIn(mask.get(), mask_.get());
  // dest = ((dest ^ picture) & mask) ^ picture: the picture where the mask
  // is 0, the background where it is 1. Mask bits become the DC's colours.
  const COLORREF oldBack = SetBkColor(dc, RGB(255, 255, 255));
  const COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
  BitBlt(dc, x, y, size_, size_, picture.get(), source, 0, SRCINVERT);
  BitBlt(dc, x, y, size_, size_, mask.get(), source, 0, SRCAND);
  BitBlt(dc, x, y, size_, size_, picture.get(), source, 0, SRCINVERT);
  SetTextColor(dc, oldText);
  SetBkColor(dc, oldBack);
}

void DrawCaption(HDC dc, const std::string& text, RECT at, UINT format, bool enabled,
                 COLORREF colour) {
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF oldColour = GetTextColor(dc);
  format |= DT_SINGLELINE;
  if (enabled) {
    SetTextColor(dc, colour);
    DrawTextA(dc, text.c_str(), -1, &at, format);
  } else {
    // Engraved: a highlight one pixel down and right under the shadow.
    OffsetRect(&at, 1, 1);
    SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
    DrawTextA(dc, text.c_str(), -1, &at, format);
    OffsetRect(&at, -1, -1);
    SetTextColor(dc, GetSysColor(COLOR_BTNSHADOW));
    DrawTextA(dc, text.c_str(), -1, &at, format);
  }
  SetTextColor(dc, oldColour);
  SetBkMode(dc, oldMode);
}

SIZE CaptionSize(HDC dc, const std::string& text) {
  RECT box{0, 0, 0, 0};
  // An empty string skips DrawText and gives a size of 0×0.
  if (!text.empty()) DrawTextA(dc, text.c_str(), -1, &box, DT_CALCRECT | DT_SINGLELINE);
  return SIZE{box.right, box.bottom};
}

}  // namespace plat::win32
