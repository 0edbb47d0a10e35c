// The part common to every control's native window.
#include <algorithm>

#include "platform/win32/win32_internal.h"

namespace plat::win32 {

namespace {

// Each control window, parts included, carries its ControlWindow in this
// window property. A window that has it is one of ours, whatever the window's
// class does with its own data. Windows 95 wants a property removed before
// its window is destroyed.
constexpr char kOwnerProperty[] = "Quorvane.Control";

void Claim(HWND window, ControlWindow* owner) {
  SetPropA(window, kOwnerProperty, owner);
}

void Release(HWND window) {
  RemovePropA(window, kOwnerProperty);
}

}  // namespace

ControlWindow::ControlWindow(Control& control)
    : control_(control), form_(static_cast<FormWindow*>(control.OwnerForm().Peer())) {}

ControlWindow::~ControlWindow() {
  for (HWND part : parts_) {
    Release(part);
    DestroyWindow(part);
  }
  if (hwnd_) {
    // The window's own procedure handles its destruction, and no message
    // reaches this object any more.
    if (original_) {
      SetWindowLongPtrA(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original_));
    }
    Release(hwnd_);
    DestroyWindow(hwnd_);
  }
  form_->Forget(*this);
}

ControlWindow* ControlWindow::From(HWND hwnd) {
  if (!hwnd) return nullptr;
  return static_cast<ControlWindow*>(GetPropA(hwnd, kOwnerProperty));
}

std::vector<HWND> ControlWindow::AllWindows() const {
  std::vector<HWND> windows;
  if (hwnd_) windows.push_back(hwnd_);
  windows.insert(windows.end(), parts_.begin(), parts_.end());
  return windows;
}

bool ControlWindow::HasFocus() const {
  const HWND focus = GetFocus();
  if (!focus) return false;
  return focus == hwnd_ || std::find(parts_.begin(), parts_.end(), focus) != parts_.end();
}

bool ControlWindow::ShownInForm() const {
  for (const Control* c = &control_; c && c->Kind() != ControlKind::Form; c = c->Parent()) {
    if (!c->Visible()) return false;
  }
  return true;
}

void ControlWindow::Create(const char* windowClass, DWORD style, DWORD exStyle,
                           const std::string& text) {
  form_->Adopt(*this);
  const RECT at = AbsoluteRect();
  style |= WS_CHILD | WS_CLIPSIBLINGS;
  if (ShownInForm()) style |= WS_VISIBLE;
  if (!control_.Enabled()) style |= WS_DISABLED;
  hwnd_ = CreateWindowExA(exStyle | WS_EX_NOPARENTNOTIFY, windowClass, text.c_str(), style, at.left,
                          at.top, at.right - at.left, at.bottom - at.top, form_->hwnd(),
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(form_->NextId())),
                          Instance(), nullptr);
  if (!hwnd_) return;
  Claim(hwnd_, this);
  form_->Stack(hwnd_, IsContainer());
  ApplyFont();
}

HWND ControlWindow::CreatePart(const char* windowClass, DWORD style, const std::string& text,
                               const RECT& at) {
  style |= WS_CHILD | WS_CLIPSIBLINGS;
  if (ShownInForm()) style |= WS_VISIBLE;
  if (!control_.Enabled()) style |= WS_DISABLED;
  HWND part = CreateWindowExA(WS_EX_NOPARENTNOTIFY, windowClass, text.c_str(), style, at.left,
                              at.top, at.right - at.left, at.bottom - at.top, form_->hwnd(),
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(form_->NextId())),
                              Instance(), nullptr);
  if (!part) return nullptr;
  parts_.push_back(part);
  Claim(part, this);
  form_->Stack(part, false);
  SendMessageA(part, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
  return part;
}

RECT PixelRect(const Control& control, int dpi) {
  // The design offsets add up to the form, or to the page, first; the sum
  // is scaled once, so that controls aligned in the design stay aligned
  // whichever group boxes or panels they lie in.
  Bounds design = control.GetBounds();
  Point origin;
  const Control* parent = control.Parent();
  for (; parent && parent->Kind() != ControlKind::Form && parent->Kind() != ControlKind::TabSheet;
       parent = parent->Parent()) {
    design.left += parent->GetBounds().left;
    design.top += parent->GetBounds().top;
  }
  if (parent && parent->Kind() == ControlKind::TabSheet) {
    const PageControl& pages = static_cast<const TabSheet*>(parent)->GetPageControl();
    const RECT outer = PixelRect(pages, dpi);
    const RECT area = PageArea(pages);
    origin = Point{outer.left + area.left, outer.top + area.top};
  } else if (parent) {
    const int margin = static_cast<const Form*>(parent)->BorderWidth;
    design.left += margin;
    design.top += margin;
  }
  const PixelBox box = ScaleBox(design, dpi, origin);
  return RECT{box.left, box.top, box.right, box.bottom};
}

RECT ControlWindow::AbsoluteRect() const {
  return PixelRect(control_, form_->Dpi());
}

int ControlWindow::Scaled(int design) const {
  return ScaleToDpi(design, form_->Dpi());
}

void ControlWindow::StackWindows(std::vector<HWND>& content, std::vector<HWND>& frames) const {
  if (hwnd_) (IsContainer() ? frames : content).push_back(hwnd_);
}

void ControlWindow::Place() {
  if (!hwnd_) return;
  const RECT at = AbsoluteRect();
  SetWindowPos(hwnd_, nullptr, at.left, at.top, at.right - at.left, at.bottom - at.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void ControlWindow::ApplyFont() {
  if (!hwnd_) return;
  // The old font goes only once the windows use the new one (a font both
  // use stays alive).
  SharedFont next(control_.GetFont(), form_->Dpi(), FontLine());
  for (HWND window : AllWindows()) {
    SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(next.get()), TRUE);
  }
  font_ = std::move(next);
}

void ControlWindow::Changed(Property what) {
  switch (what) {
    case Property::Text:
      if (hwnd_) SetWindowTextA(hwnd_, control_.Text().c_str());
      break;
    case Property::Font:
      ApplyFont();
      for (HWND window : AllWindows()) {
        InvalidateRect(window, nullptr, TRUE);  // the colour may be all that changed
      }
      break;
    case Property::Enabled:
    case Property::Visible: {
      // A window that is hidden or disabled while it has the focus leaves
      // the focus with no control: it moves on to one that can take it.
      const bool hadFocus = HasFocus();
      const bool shown = ShownInForm();
      for (HWND window : AllWindows()) {
        EnableWindow(window, control_.Enabled());
        ShowWindow(window, shown ? SW_SHOWNA : SW_HIDE);
      }
      if (hadFocus && !control_.CanFocus()) form_->FocusLost(control_);
      break;
    }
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
  if (!self || hwnd != self->hwnd_) return DefWindowProcA(hwnd, msg, wParam, lParam);
  return self->Subclassed(msg, wParam, lParam);
}

}  // namespace plat::win32
