// The screen's scale. The program tells Windows that it draws its windows at
// the screen's DPI itself, so that Windows does not stretch them as pictures
// (blurred) on Windows Vista and later; and it asks the DPI of the screen and
// of its windows. Every function newer than Windows 95 and NT 4 is looked up
// when the program runs (late_bound.cpp), so that the same file starts there.
#include "platform/common/dpi_scale.h"
#include "platform/win32/gdi.h"
#include "platform/win32/win32_internal.h"

namespace plat::win32 {

namespace {

// Per-monitor awareness, second version (Windows 10 1703 and later): the
// system scales the caption bars and the common controls' parts with the
// window, and sends WM_DPICHANGED when a window moves to a screen of
// another DPI. The handle value is the system's fixed one.
const HANDLE kPerMonitorAwareV2 = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4));

using SetContextFn = BOOL(WINAPI*)(HANDLE);
using SetAwareFn = BOOL(WINAPI*)();
using WindowDpiFn = UINT(WINAPI*)(HWND);
using AdjustForDpiFn = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);

template <class Fn>
Fn User32(const char* name) {
  return reinterpret_cast<Fn>(FindSystemFunction("user32.dll", name));
}

}  // namespace

void DeclareDpiAwareness() {
  // Windows 10 1703 and later: per monitor. Vista to the earlier Windows 10
  // releases: the whole system's DPI, the one the user logged on with.
  // Before Vista nothing is stretched, and the DPI is the screen's logical
  // pixels per inch (120 with "Large Fonts").
  if (auto set = User32<SetContextFn>("SetProcessDpiAwarenessContext")) {
    if (set(kPerMonitorAwareV2)) return;
  }
  if (auto set = User32<SetAwareFn>("SetProcessDPIAware")) set();
}

int SystemDpi() {
  // Read once: the system's DPI changes only with a new logon.
  static int dpi = 0;
  if (!dpi) {
    WindowDC screen(nullptr);
    dpi = UsableDpi(GetDeviceCaps(screen.get(), LOGPIXELSY));
  }
  return dpi;
}

int WindowDpi(HWND window) {
  static const auto forWindow = User32<WindowDpiFn>("GetDpiForWindow");
  if (forWindow && window) {
    if (const UINT dpi = forWindow(window)) return UsableDpi(static_cast<int>(dpi));
  }
  return SystemDpi();
}

void AdjustFrame(RECT& rect, DWORD style, DWORD exStyle, int dpi) {
  // The caption bar and frame of a window on a screen of another DPI than
  // the system's are the ones of that screen (per-monitor awareness).
  static const auto forDpi = User32<AdjustForDpiFn>("AdjustWindowRectExForDpi");
  if (forDpi && forDpi(&rect, style, FALSE, exStyle, static_cast<UINT>(dpi))) return;
  AdjustWindowRectEx(&rect, style, FALSE, exStyle);
}

}  // namespace plat::win32
