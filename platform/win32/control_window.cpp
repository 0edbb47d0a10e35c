// The part common to every control's native window.
#include <map>

#include "platform/win32/win32_internal.h"

namespace plat::win32 {

namespace {

// Control windows by handle. A handle found here is one of ours, whatever
// the window's class does with its own data.
std::map<HWND, ControlWindow*>& Windows() {
  static std::map<HWND, ControlWindow*> windows;
  return windows;
}

}  // namespace

ControlWindow::ControlWindow(Control& control)
    : control_(control), form_(static_cast<FormWindow*>(control.OwnerForm().Peer())) {}

ControlWindow::~ControlWindow() {
  if (hwnd_) {
    // The window's own procedure handles its destruction, and no message
    // reaches this object any more.
    if (original_) {
      SetWindowLongPtrA(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original_));
    }
    Windows().erase(hwnd_);
    DestroyWindow(hwnd_);
  }
  form_->Forget(*this);
}

ControlWindow* ControlWindow::From(HWND hwnd) {
  if (!hwnd) return nullptr;
  auto found = Windows().find(hwnd);
  return found == Windows().end() ? nullptr : found->second;
}

void ControlWindow::Create(const char* windowClass, DWORD style, DWORD exStyle,
                           const std::string& text) {
  const int id = form_->Adopt(*this);
  const RECT at = AbsoluteRect();
  style |= WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
  if (!control_.Enabled()) style |= WS_DISABLED;
  hwnd_ = CreateWindowExA(exStyle | WS_EX_NOPARENTNOTIFY, windowClass, text.c_str(), style, at.left,
                          at.top, at.right - at.left, at.bottom - at.top, form_->hwnd(),
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), Instance(), nullptr);
  if (!hwnd_) return;
  Windows()[hwnd_] = this;
  form_->Stack(*this);
  ApplyFont();
}

RECT ControlWindow::AbsoluteRect() const {
  const Bounds& bounds = control_.GetBounds();
  int left = bounds.left;
  int top = bounds.top;
  const Control* parent = control_.Parent();
  for (; parent && parent->Kind() != ControlKind::Form; parent = parent->Parent()) {
    left += parent->GetBounds().left;
    top += parent->GetBounds().top;
  }
  if (parent) {
    const int margin = static_cast<const Form*>(parent)->BorderWidth;
    left += margin;
    top += margin;
  }
  return RECT{left, top, left + bounds.width, top + bounds.height};
}

void ControlWindow::Place() {
  if (!hwnd_) return;
  const RECT at = AbsoluteRect();
  SetWindowPos(hwnd_, nullptr, at.left, at.top, at.right - at.left, at.bottom - at.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void ControlWindow::ApplyFont() {
  if (!hwnd_) return;
  // The old font goes only once the window uses the new one (a font both
  // use stays alive).
  SharedFont next(control_.GetFont());
  SendMessageA(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(next.get()), TRUE);
  font_ = std::move(next);
}

void ControlWindow::Changed(Property what) {
  if (!hwnd_) return;
  switch (what) {
    case Property::Text:
      SetWindowTextA(hwnd_, control_.Text().c_str());
      break;
    case Property::Font:
      ApplyFont();
      InvalidateRect(hwnd_, nullptr, TRUE);  // the colour may be all that changed
      break;
    case Property::Enabled:
      EnableWindow(hwnd_, control_.Enabled());
      break;
    case Property::Position:
      Place();
      break;
    default:
      break;
  }
}

HBRUSH ControlWindow::PrepareDC(UINT, HDC dc) {
  // Text in the control's colour over whatever lies behind the control.
  const Colour behind = BackgroundBehind(control_);
  SetTextColor(dc, ToColorRef(control_.GetFont().colour));
  SetBkColor(dc, ToColorRef(behind));
  SetBkMode(dc, TRANSPARENT);
  return BrushFor(behind);
}

void ControlWindow::Subclass() {
  if (!hwnd_ || original_) return;
  original_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SubclassProc)));
}

LRESULT ControlWindow::Subclassed(UINT msg, WPARAM wParam, LPARAM lParam) {
  return CallOriginal(msg, wParam, lParam);
}

LRESULT ControlWindow::CallOriginal(UINT msg, WPARAM wParam, LPARAM lParam) {
  return CallWindowProcA(original_, hwnd_, msg, wParam, lParam);
}

LRESULT CALLBACK ControlWindow::SubclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  ControlWindow* self = From(hwnd);
  if (!self) return DefWindowProcA(hwnd, msg, wParam, lParam);
  LRESULT result = 0;
  Guarded([&] { result = self->Subclassed(msg, wParam, lParam); });
  return result;
}

}  // namespace plat::win32
