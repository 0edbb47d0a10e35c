// Colours, brushes and fonts of the win32 backend.
#include <map>
#include <string>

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

// Brushes of plain colours, made once and kept until the program ends.
HBRUSH CachedBrush(COLORREF colour) {
  static std::map<COLORREF, GdiObject<HBRUSH>> brushes;
  GdiObject<HBRUSH>& brush = brushes[colour];
  if (!brush) brush.reset(CreateSolidBrush(colour));
  return brush.get();
}

// Fonts in use, by description, with the number of controls using each.
struct FontEntry {
  GdiObject<HFONT> handle;  // a stock font when none could be made: deleting it does nothing
  int users = 0;
};

std::map<std::string, FontEntry>& Fonts() {
  static std::map<std::string, FontEntry> fonts;
  return fonts;
}

std::string FontKey(const Font& font) {
  return font.face + '|' + std::to_string(font.height) + '|' + (font.bold ? 'b' : '-') +
         (font.underline ? 'u' : '-');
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

HFONT AcquireFont(const Font& font) {
  const std::string key = FontKey(font);
  auto found = Fonts().find(key);
  if (found != Fonts().end()) {
    ++found->second.users;
    return found->second.handle.get();
  }
  // A negative height asks for the character height, without the internal leading.
  HFONT handle = CreateFontA(-font.height, 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, FALSE,
                             font.underline ? TRUE : FALSE, FALSE, DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                             DEFAULT_PITCH | FF_DONTCARE, font.face.c_str());
  if (!handle) handle = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  FontEntry& entry = Fonts()[key];
  entry.handle.reset(handle);
  entry.users = 1;
  return handle;
}

void ReleaseFont(HFONT font) {
  if (!font) return;
  for (auto it = Fonts().begin(); it != Fonts().end(); ++it) {
    if (it->second.handle.get() != font) continue;
    if (--it->second.users == 0) Fonts().erase(it);
    return;
  }
}

}  // namespace plat::win32
