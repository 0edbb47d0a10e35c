#include "platform/win32/pixels.h"

#include <cstdlib>
#include <memory>

#include "platform/common/picture_scale.h"
#include "platform/win32/gdi.h"

namespace plat::win32 {

namespace {

// A 32-bit picture with no palette and no compression: its pixels are
// 0x00RRGGBB, as GDI lays out such a picture, rows bottom up (the one order
// that Windows 95 reads back). The resampling treats every row alike, so it
// does not mind the order.
// A colour as such a picture holds it; a COLORREF is 0x00BBGGRR.
std::uint32_t PixelOf(COLORREF colour) {
  return (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
}

BITMAPINFO TrueColour(int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

}  // namespace

HBITMAP ResampledBitmap(HBITMAP source, int width, int height, int states, COLORREF clear,
                        COLORREF behind) {
  BITMAP shape{};
  // Each state needs a pixel across at least.
  if (!GetObjectA(source, sizeof shape, &shape) || width <= 0 || height <= 0 || states <= 0 ||
      shape.bmWidth < states) {
    return nullptr;
  }
  const int count = shape.bmWidth * shape.bmHeight;
  // From the C runtime, which answers a shortage with null.
  std::unique_ptr<std::uint32_t, FreeMemory> owner(
      static_cast<std::uint32_t*>(std::malloc(sizeof(std::uint32_t) * count)));
  std::uint32_t* const pixels = owner.get();
  if (!pixels) return nullptr;
  BITMAPINFO info = TrueColour(shape.bmWidth, shape.bmHeight);
  WindowDC screen(nullptr);
  if (GetDIBits(screen.get(), source, 0, static_cast<UINT>(shape.bmHeight), pixels, &info,
                DIB_RGB_COLORS) != shape.bmHeight) {
    return nullptr;
  }
  if (clear != CLR_INVALID) {
    const std::uint32_t see = PixelOf(clear);
    const std::uint32_t background = PixelOf(behind);
    for (int i = 0; i < count; ++i) {
      if (pixels[i] == see) pixels[i] = background;
    }
  }
  info = TrueColour(width * states, height);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap) return nullptr;
  const int part = shape.bmWidth / states;
  for (int state = 0; state < states; ++state) {
    if (!ResamplePixels({pixels + state * part, part, shape.bmHeight, shape.bmWidth},
                        {static_cast<std::uint32_t*>(bits) + state * width, width, height,
                         width * states})) {
      DeleteObject(bitmap);
      return nullptr;
    }
  }
  return bitmap;
}

HBITMAP LoadBitmapSized(const char* name, int width, int height) {
  HBITMAP bitmap = LoadBitmapA(GetModuleHandleA(nullptr), name);
  BITMAP shape{};
  if (!bitmap || !GetObjectA(bitmap, sizeof shape, &shape) ||
      (shape.bmWidth == width && shape.bmHeight == height)) {
    return bitmap;
  }
  HBITMAP scaled = ResampledBitmap(bitmap, width, height);
  if (!scaled) return bitmap;
  DeleteObject(bitmap);
  return scaled;
}

}  // namespace plat::win32
