// The keyboard focus within a form: where it starts, where Tab and the other
// navigation keys and access keys move it (by the toolkit's rules, not the z
// order), and the default button's frame that follows it.
#include "platform/win32/win32_internal.h"

namespace plat::win32 {

namespace {

bool movingFocus = false;

bool KeyDown(int key) {
  return GetKeyState(key) < 0;
}

}  // namespace

bool MovingFocus() {
  return movingFocus;
}

Control* FormWindow::FocusedControl() const {
  ControlWindow* focused = ControlWindow::From(GetFocus());
  if (!focused || &focused->control().OwnerForm() != &form_) return nullptr;
  return &focused->control();
}

void FormWindow::Focus(HWND window) {
  movingFocus = true;
  SetFocus(window);
  movingFocus = false;
  // Windows' automatic radio buttons check themselves when they get the
  // focus (WM_SETFOCUS, then BM_SETCHECK; Wine 8 does not): an item that
  // the toolkit focuses without choosing it shows the toolkit's choice again.
  ControlWindow* control = ControlWindow::From(window);
  if (control && control->control().Kind() == ControlKind::RadioGroup) {
    control->Changed(Property::Selection);
  }
  // Entering an edit box selects its text, as the dialog keys do.
  if (SendMessageA(window, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) {
    SendMessageA(window, EM_SETSEL, 0, -1);
  }
}

void FormWindow::FocusControl(Control& control) {
  if (auto* window = static_cast<ControlWindow*>(control.Peer())) {
    if (HWND target = window->FocusWindow()) Focus(target);
  }
}

void FormWindow::FocusItem(RadioGroup& group, int item) {
  auto* window = static_cast<ControlWindow*>(group.Peer());
  HWND target = window ? window->ItemWindow(item) : nullptr;
  if (!target) return;
  savedFocus_ = target;
  Focus(target);
}

void FormWindow::RestoreFocus() {
  // The control that had the focus when the form was last active, if it can
  // still have it; else the first stop.
  ControlWindow* saved = ControlWindow::From(savedFocus_);
  if (saved && saved->control().CanFocus() && IsWindowVisible(savedFocus_) &&
      IsWindowEnabled(savedFocus_)) {
    Focus(savedFocus_);
    return;
  }
  if (Control* first = NextTabStop(form_, nullptr, true)) {
    FocusControl(*first);
  } else {
    SetFocus(hwnd_);  // a form without controls takes the keys itself
  }
}

void FormWindow::FocusLost(Control& control) {
  if (Control* next = FocusAfterLoss(form_, control)) {
    FocusControl(*next);
  } else {
    SetFocus(hwnd_);
  }
}

void FormWindow::FocusMoved() {
  Button* framed = form_.EnterButton(FocusedControl());
  for (ControlWindow* control : controls_) control->ShowAsDefault(&control->control() == framed);
}

bool FormWindow::NavigationKey(const MSG& msg) {
  if (msg.message == WM_KEYDOWN && msg.wParam == VK_TAB && !KeyDown(VK_MENU)) {
    const bool forward = !KeyDown(VK_SHIFT);
    if (KeyDown(VK_CONTROL)) {
      PageControl* pages = PagesForCtrlTab(form_, FocusedControl());
      if (pages) pages->SelectNextPage(forward);
      return pages != nullptr;
    }
    if (Control* next = NextTabStop(form_, FocusedControl(), forward)) FocusControl(*next);
    return true;
  }
  if (msg.message == WM_KEYDOWN && (msg.wParam == VK_UP || msg.wParam == VK_DOWN ||
                                    msg.wParam == VK_LEFT || msg.wParam == VK_RIGHT)) {
    Control* focused = FocusedControl();
    if (!focused || focused->Kind() != ControlKind::RadioGroup) return false;
    static_cast<RadioGroup*>(focused)->MoveSelection(msg.wParam == VK_DOWN ||
                                                     msg.wParam == VK_RIGHT);
    FocusControl(*focused);
    return true;
  }
  if (msg.message == WM_KEYDOWN && (msg.wParam == VK_RETURN || msg.wParam == VK_SPACE)) {
    // A link with the focus opens with Enter or Space, before the dialog keys
    // would press a button (the other controls answer Space themselves).
    Control* focused = FocusedControl();
    if (focused && focused->Kind() == ControlKind::Label) return form_.PressEnter(focused);
  }
  if (msg.message == WM_SYSCHAR) {
    // Every access key of the form, by the toolkit's rule, which also knows
    // what to do with a key that several controls share.
    return form_.PressAccessKey(static_cast<char>(msg.wParam));
  }
  return false;
}

}  // namespace plat::win32
