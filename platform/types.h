// Small value types shared by every layer: geometry, colours, fonts, key codes.
// Nothing here knows which operating system it runs on.
#pragma once

#include <cstdint>
#include <new>
#include <string>
#include <type_traits>

#include "platform/status.h"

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

// A control's bounds as a form's description states them, passed by value:
// 16 bits a figure are room enough, and the program then keeps no 16-byte
// record for each control it creates. A control keeps its bounds as Bounds;
// any Bounds converts to a place.
class Place {
 public:
  constexpr Place(std::int16_t left, std::int16_t top, std::int16_t width, std::int16_t height)
      : left_(left), top_(top), width_(width), height_(height) {}
  constexpr Place(const Bounds& b)
      : left_(static_cast<std::int16_t>(b.left)),
        top_(static_cast<std::int16_t>(b.top)),
        width_(static_cast<std::int16_t>(b.width)),
        height_(static_cast<std::int16_t>(b.height)) {}
  constexpr operator Bounds() const { return Bounds{left_, top_, width_, height_}; }

 private:
  std::int16_t left_, top_, width_, height_;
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
  // The typeface's name. Fonts are copied often and the program names its
  // faces by literals, so a font holds the name, not a copy of it.
  const char* face = "MS Sans Serif";
  int height = 10;  // character height in pixels
  bool bold = false;
  bool underline = false;
  Colour colour = kWindowTextColour;
};

enum class Align : std::uint8_t { Left, Centre, Right };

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

// A handler with no arguments: what a control, menu item, timer or icon runs
// when something happens to it. It holds a small callable that copies byte
// for byte (a lambda that captures `this`, or a few references) and one
// calling function made for it, so a handler costs no copy, move or destroy
// code, which std::function would add for every lambda. A larger callable, or
// one that owns something, does not compile. Calling an empty one does
// nothing. A handler may return a Status: a failed one is the error that the
// toolkit shows in the application-wide error box (a handler returning
// nothing always succeeds).
class Event {
 public:
  Event() = default;
  Event(std::nullptr_t) {}
  template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, Event> &&
                                              std::is_invocable_v<F&>>>
  Event(F handler) : call_(&Call<F>) {
    static_assert(std::is_trivially_copyable_v<F> && std::is_trivially_destructible_v<F>,
                  "an event handler must not own anything: capture this or references");
    static_assert(sizeof(F) <= sizeof(data_) && alignof(F) <= alignof(void*),
                  "an event handler may capture at most three pointers or references");
    ::new (static_cast<void*>(data_)) F(handler);
  }

  explicit operator bool() const { return call_ != nullptr; }
  Status operator()() const {
    Status result;
    if (call_) call_(data_, result);
    return result;
  }

 private:
  // The calling function of a handler that returns nothing leaves `result`
  // as it is, a success: only a handler that returns a Status sets it.
  template <class F>
  static void Call(const void* data, Status& result) {
    F& handler = *static_cast<F*>(const_cast<void*>(data));
    if constexpr (std::is_void_v<std::invoke_result_t<F&>>) {
      handler();
    } else {
      result = handler();
    }
  }
  // The bytes past a small callable are left as they are: nothing reads
  // them, copying them is harmless (they are unsigned char), and clearing
  // them took code at every place that makes a handler.
  alignas(void*) unsigned char data_[3 * sizeof(void*)];
  void (*call_)(const void*, Status&) = nullptr;
};

// Opaque handle of a picture loaded from the program's resources; 0 when absent.
using IconHandle = std::uintptr_t;

}  // namespace plat
