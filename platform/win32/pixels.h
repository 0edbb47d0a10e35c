// The program's bitmaps drawn at the screen's scale: resampled once, when the
// window that shows them is made (platform/common/picture_scale.h).
#pragma once

#include <windows.h>

namespace plat::win32 {

// `source` resampled to `states` pictures of `width` x `height` side by side:
// it holds as many equal pictures side by side, and each is resampled on its
// own, so that no border of one mixes into the next. Pixels of the colour
// `clear` (none when CLR_INVALID) take the colour `behind` first: what shows
// through them mixes into the border pixels as the resampling blends them.
// Null when the new bitmap cannot be made.
HBITMAP ResampledBitmap(HBITMAP source, int width, int height, int states = 1,
                        COLORREF clear = CLR_INVALID, COLORREF behind = 0);

// A bitmap of the program's resources at `width` x `height`: resampled when it
// has another size, itself when it cannot be; null when it is missing.
HBITMAP LoadBitmapSized(const char* name, int width, int height);

}  // namespace plat::win32
