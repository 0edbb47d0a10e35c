// Small value types shared by every layer: geometry, colours, fonts, key codes.
// Nothing here knows which operating system it runs on.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace plat {

struct Point {
  int x = 0;
  int y = 0;
};

// Left, top, width, height in pixels, relative to the parent's client area.
struct Bounds {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

// 0x00BBGGRR like a Windows COLORREF. Values with the top byte set name a
// system colour by its index (as the window-text colour below).
using Colour = std::uint32_t;
constexpr Colour kSystemColourFlag = 0xFF000000u;
constexpr Colour kWindowTextColour = kSystemColourFlag | 8u;   // COLOR_WINDOWTEXT
constexpr Colour kButtonFaceColour = kSystemColourFlag | 15u;  // COLOR_BTNFACE
constexpr Colour kRed = 0x000000FFu;
constexpr Colour kBlack = 0x00000000u;
constexpr Colour kBlue = 0x00FF0000u;
constexpr Colour kWhite = 0x00FFFFFFu;

struct Font {
  std::string face = "MS Sans Serif";
  int height = 10;  // character height in pixels
  bool bold = false;
  bool underline = false;
  Colour colour = kWindowTextColour;
};

enum class Align { Left, Centre, Right };

enum class MouseButton { Left, Right };

// A shortcut is a virtual-key code plus modifier bits, as menus store them.
using Shortcut = std::uint16_t;
constexpr Shortcut kShortcutKeyMask = 0x00FF;  // the virtual-key code
constexpr Shortcut kShiftFlag = 0x2000;
constexpr Shortcut kCtrlFlag = 0x4000;
constexpr Shortcut kAltFlag = 0x8000;
namespace key {
constexpr Shortcut Escape = 0x1B;
constexpr Shortcut Return = 0x0D;
constexpr Shortcut F1 = 0x70;
constexpr Shortcut F2 = 0x71;
constexpr Shortcut F8 = 0x77;
constexpr Shortcut F9 = 0x78;
constexpr Shortcut Up = 0x26;
constexpr Shortcut Down = 0x28;
}  // namespace key
constexpr Shortcut Ctrl(char letter) {
  return static_cast<Shortcut>(kCtrlFlag | letter);
}

using Event = std::function<void()>;

// Opaque handle of a picture loaded from the program's resources; 0 when absent.
using IconHandle = std::uintptr_t;

}  // namespace plat
