// Colours, brushes and fonts of the win32 backend.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win32/gdi.h"
#include "platform/win32/win32_internal.h"

namespace plat::win32 {

namespace {

constexpr Colour kSystemIndexMask = 0xFF;  // a system colour's COLOR_* index
constexpr Colour kRgbMask = 0x00FFFFFF;

bool IsSystemColour(Colour colour) {
  return (colour & kSystemColourFlag) == kSystemColourFlag;
}
int SystemIndex(Colour colour) {
  return static_cast<int>(colour & kSystemIndexMask);
}

// Brushes of plain colours, made once and kept until the program ends. A
// program uses a few colours: a list searched from the start does.
struct BrushEntry {
  COLORREF colour;
  GdiObject<HBRUSH> brush;
};

HBRUSH CachedBrush(COLORREF colour) {
  static std::vector<BrushEntry> brushes;
  for (const BrushEntry& entry : brushes) {
    if (entry.colour == colour) return entry.brush.get();
  }
  brushes.push_back({colour, GdiObject<HBRUSH>(CreateSolidBrush(colour))});
  return brushes.back().brush.get();
}

// Fonts in use, with the number of controls using each. The colour is not
// part of a font handle, so fonts that differ only in colour share one.
struct FontEntry {
  Font font;  // the height scaled
  bool scaled;
  int line;
  GdiObject<HFONT> handle;  // a stock font when none could be made: deleting it does nothing
  int users = 0;
};

std::vector<FontEntry>& Fonts() {
  static std::vector<FontEntry> fonts;
  return fonts;
}

bool SameHandle(const Font& a, const Font& b) {
  return a.height == b.height && a.bold == b.bold && a.underline == b.underline &&
         std::strcmp(a.face, b.face) == 0;
}

HFONT MakeFont(const Font& font, const char* face) {
  // A negative height asks for the character height, without the internal leading.
  return CreateFontA(-font.height, 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, FALSE,
                     font.underline ? TRUE : FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
}

// What the font mapper made of a font: its face and its metrics.
struct MappedFont {
  char face[LF_FACESIZE] = "";
  TEXTMETRICA metrics{};
};

MappedFont Mapped(HFONT font) {
  MappedFont mapped;
  WindowDC screen(nullptr);
  SelectedObject selected(screen.get(), font);
  GetTextFaceA(screen.get(), sizeof mapped.face, mapped.face);
  GetTextMetricsA(screen.get(), &mapped.metrics);
  return mapped;
}

// A font of the design at another scale than the design's. A bitmap face
// (MS Sans Serif, the designs' face) exists in a few sizes only: a height
// that it lacks would come out smaller than asked, or stretched into blocks.
// Such a font is made in the first scalable face of these that the system
// has instead: the TrueType twin of MS Sans Serif (Windows 2000 and later),
// then the faces of the systems before. A height the bitmap face has keeps
// it (at 120 DPI, on the systems that have its 120-DPI sizes). With a
// `line` (a label's height in the design, scaled), the font is made smaller
// until its lines are no taller: the designs' lines were set for the sizes
// that the bitmap face shows at 96 DPI, which may be smaller than asked.
HFONT ScaledFont(Font font, HFONT made, int line) {
  const MappedFont got = Mapped(made);
  constexpr BYTE kScalable = TMPF_VECTOR | TMPF_TRUETYPE;
  if (!(got.metrics.tmPitchAndFamily & kScalable) &&
      got.metrics.tmHeight - got.metrics.tmInternalLeading != font.height) {
    for (const char* face : {"Microsoft Sans Serif", "Tahoma", "Arial"}) {
      HFONT other = MakeFont(font, face);
      if (lstrcmpiA(Mapped(other).face, face) == 0) {
        DeleteObject(made);
        made = other;
        font.face = face;
        break;
      }
      DeleteObject(other);
    }
  }
  for (int cell; line > 0 && font.height > 1 && (cell = Mapped(made).metrics.tmHeight) > line;) {
    font.height -= std::max(1, (cell - line) * font.height / cell);
    HFONT smaller = MakeFont(font, font.face);
    if (!smaller) break;
    DeleteObject(made);
    made = smaller;
  }
  return made;
}

}  // namespace

COLORREF ToColorRef(Colour colour) {
  if (IsSystemColour(colour)) return GetSysColor(SystemIndex(colour));
  return static_cast<COLORREF>(colour & kRgbMask);
}

HBRUSH BrushFor(Colour colour) {
  // System colour brushes belong to the system and follow colour scheme changes.
  if (IsSystemColour(colour)) return GetSysColorBrush(SystemIndex(colour));
  return CachedBrush(ToColorRef(colour));
}

Colour BackgroundBehind(const Control& control) {
  for (const Control* c = control.Parent(); c; c = c->Parent()) {
    if (c->Kind() == ControlKind::Panel) return static_cast<const Panel*>(c)->Background();
    if (c->Kind() == ControlKind::Form) return static_cast<const Form*>(c)->Background();
  }
  return kButtonFaceColour;
}

void FillBehind(HWND hwnd, HDC dc, const Control& control) {
  RECT box;
  GetClientRect(hwnd, &box);
  FillRect(dc, &box, BrushFor(BackgroundBehind(control)));
}

HFONT AcquireFont(const Font& design, int dpi, int line) {
  Font font = design;
  font.height = ScaleToDpi(design.height, dpi);
  const bool scaled = dpi != kDesignDpi;
  if (!scaled) line = 0;
  for (FontEntry& entry : Fonts()) {
    if (entry.scaled != scaled || entry.line != line || !SameHandle(entry.font, font)) continue;
    ++entry.users;
    return entry.handle.get();
  }
  HFONT handle = MakeFont(font, font.face);
  if (handle && scaled) handle = ScaledFont(font, handle, line);
  if (!handle) handle = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  Fonts().push_back({font, scaled, line, GdiObject<HFONT>(handle), 1});
  return handle;
}

void ReleaseFont(HFONT font) {
  if (!font) return;
  std::vector<FontEntry>& fonts = Fonts();
  for (auto it = fonts.begin(); it != fonts.end(); ++it) {
    if (it->handle.get() != font) continue;
    if (--it->users == 0) fonts.erase(it);
    return;
  }
}

}  // namespace plat::win32
