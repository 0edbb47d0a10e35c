// Forms: one top-level window each, owned by the backend's utility window.
#include <algorithm>

#include "platform/application.h"
#include "platform/menu.h"
#include "platform/peers.h"
#include "platform/win32/gdi.h"
#include "platform/win32/win32_internal.h"

// After windows.h, which the headers above include.
#include <windowsx.h>

namespace plat::win32 {

namespace {

std::vector<FormWindow*>& Registry() {
  static std::vector<FormWindow*> forms;
  return forms;
}

// WM_CONTEXTMENU's position when the menu key or Shift+F10 asked for it.
constexpr LPARAM kContextMenuFromKeyboard = -1;

}  // namespace

HWND FormHandle(const Form& form) {
  auto* peer = static_cast<FormWindow*>(form.Peer());
  return peer ? peer->hwnd() : nullptr;
}

FormWindow* FormWindow::Containing(HWND hwnd) {
  // Climb from a control to its top-level window; owners are not parents.
  while (hwnd && (GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD)) hwnd = GetParent(hwnd);
  if (!hwnd) return nullptr;
  for (FormWindow* form : Registry()) {
    if (form->hwnd_ == hwnd) return form;
  }
  return nullptr;
}

FormWindow::FormWindow(Form& form) : form_(form) {
  RegisterClasses();
  hwnd_ = CreateWindowExA(ExStyle(), kFormClass, form.Caption().c_str(), Style(), 0, 0, 0, 0,
                          UtilityWindow(), nullptr, Instance(), this);
  dpi_ = WindowDpi(hwnd_);
  Registry().push_back(this);
  ApplyLayout();
}

FormWindow::~FormWindow() {
  Registry().erase(std::remove(Registry().begin(), Registry().end(), this), Registry().end());
  if (hwnd_) {
    // No message may reach this object once it is gone.
    SetWindowLongPtrA(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
  UpdateTaskbarButton();
}

DWORD FormWindow::Style() const {
  // No frame style has a system menu: no close, minimise or maximise box.
  switch (form_.Frame()) {
    case FrameStyle::FixedSingleNoButtons:
      return WS_OVERLAPPED | WS_CAPTION | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    case FrameStyle::FixedDialog:
      return WS_POPUP | WS_CAPTION | WS_DLGFRAME | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    case FrameStyle::None:
      break;
  }
  return WS_POPUP | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
}

DWORD FormWindow::ExStyle() const {
  DWORD ex = 0;
  if (form_.Frame() == FrameStyle::FixedDialog) ex |= WS_EX_DLGMODALFRAME;
  if (form_.StayOnTop()) ex |= WS_EX_TOPMOST;
  return ex;
}

RECT FormWindow::FrameAt(int dpi) const {
  // The margin lies inside the client area, on every side.
  const int border = form_.BorderWidth;
  RECT frame{0, 0, ScaleToDpi(form_.ClientWidth() + 2 * border, dpi),
             ScaleToDpi(form_.ClientHeight() + 2 * border, dpi)};
  // A window that has its frame at this DPI already keeps it as the system
  // draws it; a new one (or one about to move to another DPI) is given the
  // system's frame for that DPI.
  RECT window, client;
  GetWindowRect(hwnd_, &window);
  GetClientRect(hwnd_, &client);
  if (dpi == dpi_ && client.right > 0 && client.bottom > 0) {
    frame.right += (window.right - window.left) - client.right;
    frame.bottom += (window.bottom - window.top) - client.bottom;
  } else {
    AdjustFrame(frame, Style(), ExStyle(), dpi);
  }
  return frame;
}

void FormWindow::ApplyLayout() {
  // The margin, the Tab order and the buttons' pictures and flags may be set
  // after the form's window and controls were made.
  if (appliedBorder_ != form_.BorderWidth || appliedDpi_ != dpi_) {
    appliedBorder_ = form_.BorderWidth;
    appliedDpi_ = dpi_;
    const RECT frame = FrameAt(dpi_);
    SetWindowPos(hwnd_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  for (ControlWindow* control : controls_) control->Refresh();
  Restack();
  FocusMoved();
}

void FormWindow::Centre() {
  RECT work;
  if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0)) {
    work = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  }
  RECT window;
  GetWindowRect(hwnd_, &window);
  const int width = window.right - window.left;
  const int height = window.bottom - window.top;
  const int left = work.left + (work.right - work.left - width) / 2;
  const int top = work.top + (work.bottom - work.top - height) / 2;
  SetWindowPos(hwnd_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void FormWindow::Changed(Property what) {
  switch (what) {
    case Property::Text:
      SetWindowTextA(hwnd_, form_.Caption().c_str());
      break;
    case Property::Enabled:
      EnableWindow(hwnd_, form_.Enabled());
      break;
    case Property::TabOrder:
      Restack();
      break;
    default:
      break;
  }
}

void FormWindow::Show(bool firstTime) {
  ApplyLayout();
  if (firstTime) Centre();
  ShowWindow(hwnd_, SW_SHOW);
  UpdateTaskbarButton();
  BringToFront();
}

void FormWindow::ShowBeneath(Form& above, bool firstTime) {
  ApplyLayout();
  if (firstTime) Centre();
  SetWindowPos(hwnd_, FormHandle(above), 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  UpdateTaskbarButton();
}

void FormWindow::Hide() {
  ShowWindow(hwnd_, SW_HIDE);
  UpdateTaskbarButton();
}

void UpdateTaskbarButton() {
  const bool anyVisible = std::any_of(Registry().begin(), Registry().end(), [](FormWindow* form) {
    return IsWindowVisible(form->hwnd()) != FALSE;
  });
  ShowApplicationButton(anyVisible);
}

HWND VisibleFormToActivate() {
  // The newest visible form: a dialog before the window it was opened from.
  // It may be disabled by a box of its own, which its caller then brings up.
  for (auto it = Registry().rbegin(); it != Registry().rend(); ++it) {
    if (IsWindowVisible((*it)->hwnd())) return (*it)->hwnd();
  }
  return nullptr;
}

namespace {

struct OwnedWindowSearch {
  HWND owner;
  HWND found;
};

BOOL CALLBACK FindOwnedWindow(HWND window, LPARAM param) {
  auto& search = *reinterpret_cast<OwnedWindowSearch*>(param);
  if (GetWindow(window, GW_OWNER) != search.owner || !IsWindowVisible(window)) return TRUE;
  search.found = window;
  return FALSE;
}

}  // namespace

void ActivateFrontOf(HWND form) {
  // A disabled window cannot have the keys: the box open over it, which
  // disabled it, takes them (and a box over that box, if any). Windows'
  // GetLastActivePopup would name it, but Wine's names the form itself.
  HWND front = form;
  for (int depth = 0; depth < 4 && !IsWindowEnabled(front); ++depth) {
    OwnedWindowSearch search{front, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), FindOwnedWindow, reinterpret_cast<LPARAM>(&search));
    if (!search.found) break;
    front = search.found;
  }
  SetForegroundWindow(front);
}

void FormWindow::BringToFront() {
  SetWindowPos(hwnd_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  ActivateFrontOf(hwnd_);
}

void FormWindow::Activate(Control* focus) {
  // The focus is saved first: the activation restores it, now or, when
  // Wine passes the activation on later, then.
  if (focus && focus->CanFocus()) {
    if (auto* window = static_cast<ControlWindow*>(focus->Peer()))
      savedFocus_ = window->FocusWindow();
  }
  BringToFront();
  if (GetActiveWindow() == hwnd_) RestoreFocus();
}

void FormWindow::Focus(Control& control) {
  if (auto* window = static_cast<ControlWindow*>(control.Peer()))
    savedFocus_ = window->FocusWindow();
  FocusControl(control);
}

void FormWindow::UpdateNow() {
  UpdateWindow(hwnd_);
}

void FormWindow::RunModal() {
  // The toolkit has disabled the other forms.
  MSG msg;
  // The end of the session may destroy every form while this loop runs:
  // ask the application first.
  while (!App().Terminated() && form_.GetModalResult() == mrNone) {
    const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (got == 0) {
      PostQuitMessage(static_cast<int>(msg.wParam));  // for the outer loop
      break;
    }
    if (got < 0) break;
    ProcessMessage(msg);
  }
}

void FormWindow::Adopt(ControlWindow& control) {
  controls_.push_back(&control);
}

void FormWindow::Forget(ControlWindow& control) {
  auto at = std::find(controls_.begin(), controls_.end(), &control);
  if (at == controls_.end()) return;
  controls_.erase(at);
  if (ControlWindow::From(savedFocus_) == &control) savedFocus_ = nullptr;
  // New windows go after the last content window still there.
  lastContent_ = LastContentWindow();
}

HWND FormWindow::LastContentWindow() const {
  std::vector<HWND> content;
  std::vector<HWND> frames;
  for (const ControlWindow* control : controls_) control->StackWindows(content, frames);
  return content.empty() ? nullptr : content.back();
}

void FormWindow::Stack(HWND window, bool container) {
  // Each window goes right after the last content window. Content windows
  // thus stay in creation order at the top, and each container lands above
  // those made before it, which are its own containers: a bevel in a group
  // box lies above the group box.
  SetWindowPos(window, lastContent_ ? lastContent_ : HWND_TOP, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  if (!container) lastContent_ = window;
}

void FormWindow::Restack() {
  // Content windows in Tab order on top, then the containers, each above the
  // one it lies in (the reverse of Tab order puts inner ones first).
  std::vector<HWND> content;
  std::vector<HWND> frames;
  for (Control* control : ControlsInTabOrder(form_)) {
    if (auto* window = static_cast<ControlWindow*>(control->Peer())) {
      window->StackWindows(content, frames);
    }
  }
  HWND after = HWND_TOP;
  auto place = [&](HWND window) {
    SetWindowPos(window, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    after = window;
  };
  for (HWND window : content) place(window);
  for (auto it = frames.rbegin(); it != frames.rend(); ++it) place(*it);
  lastContent_ = content.empty() ? nullptr : content.back();
}

LRESULT CALLBACK FormWindow::Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    static_cast<FormWindow*>(create->lpCreateParams)->hwnd_ = hwnd;
  }
  auto* self = reinterpret_cast<FormWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (!self) return DefWindowProcA(hwnd, msg, wParam, lParam);
  return self->Handle(msg, wParam, lParam);
}

// Several handlers may end with this form destroyed (a close request, a
// button's handler): nothing touches `this` after them.
LRESULT FormWindow::Handle(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CLOSE:
      return OnClose();
    case WM_ERASEBKGND:
      return OnEraseBkgnd(reinterpret_cast<HDC>(wParam));
    case WM_PAINT:
      return OnPaint();
    case WM_COMMAND:
      return OnCommand(wParam, lParam);
    case WM_NOTIFY:
      return OnNotify(wParam, lParam);
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
      return OnCtlColor(msg, wParam, lParam);
    case WM_DRAWITEM:
      return OnDrawItem(wParam, lParam);
    case WM_SETCURSOR:
      return OnSetCursor(wParam, lParam);
    case WM_CONTEXTMENU:
      return OnContextMenu(wParam, lParam);
    case WM_ACTIVATE:
      return OnActivate(wParam);
    case DM_GETDEFID:
      return OnGetDefId();
    case WM_NEXTDLGCTL:
      return OnNextDlgCtl(wParam, lParam);
    case WM_ENDSESSION:
      return 0;  // the utility window runs the shutdown
    case kDpiChangedMessage:
      return OnDpiChanged(wParam, lParam);
    case kGetDpiScaledSizeMessage:
      return OnGetDpiScaledSize(wParam, lParam);
    default:
      return OnOtherMessage(msg, wParam, lParam);
  }
}

LRESULT FormWindow::Default(UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(hwnd_, msg, wParam, lParam);
}

LRESULT FormWindow::OnClose() {
  form_.CloseRequest();
  return 0;
}

LRESULT FormWindow::OnEraseBkgnd(HDC dc) {
  RECT client;
  GetClientRect(hwnd_, &client);
  FillRect(dc, &client, BrushFor(form_.Background()));
  return 1;
}

LRESULT FormWindow::OnPaint() {
  // Validate first: the paint handler updates this window again, which would
  // re-enter WM_PAINT without end while the region is still invalid.
  { PaintDC validate(hwnd_); }
  form_.Painted();
  return 0;
}

LRESULT FormWindow::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (lParam) {
    ControlWindow* control = ControlWindow::From(reinterpret_cast<HWND>(lParam));
    if (!control) return Default(WM_COMMAND, wParam, lParam);
    control->Command(reinterpret_cast<HWND>(lParam), HIWORD(wParam));
    return 0;
  }
  // Enter and Esc, as the dialog keys send them when no button answered.
  bool pressed = false;
  if (LOWORD(wParam) == IDOK) {
    pressed = form_.PressEnter(FocusedControl());
  } else if (LOWORD(wParam) == IDCANCEL) {
    pressed = form_.PressEscape();
  }
  return pressed ? 0 : Default(WM_COMMAND, wParam, lParam);
}

LRESULT FormWindow::OnNotify(WPARAM wParam, LPARAM lParam) {
  const auto& header = *reinterpret_cast<const NMHDR*>(lParam);
  if (ControlWindow* control = ControlWindow::From(header.hwndFrom)) {
    return control->Notify(header);
  }
  return Default(WM_NOTIFY, wParam, lParam);
}

LRESULT FormWindow::OnCtlColor(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (ControlWindow* control = ControlWindow::From(reinterpret_cast<HWND>(lParam))) {
    if (HBRUSH brush = control->PrepareDC(msg, reinterpret_cast<HDC>(wParam))) {
      return reinterpret_cast<LRESULT>(brush);
    }
  }
  return Default(msg, wParam, lParam);
}

LRESULT FormWindow::OnDrawItem(WPARAM wParam, LPARAM lParam) {
  const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
  ControlWindow* control = ControlWindow::From(item.hwndItem);
  if (control && control->Draw(item)) return TRUE;
  return Default(WM_DRAWITEM, wParam, lParam);
}

LRESULT FormWindow::OnSetCursor(WPARAM wParam, LPARAM lParam) {
  if (BusyCursor()) {
    SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    return TRUE;
  }
  if (ControlWindow* control = ControlWindow::From(reinterpret_cast<HWND>(wParam))) {
    if (HCURSOR cursor = control->Cursor()) {
      SetCursor(cursor);
      return TRUE;
    }
  }
  return Default(WM_SETCURSOR, wParam, lParam);
}

LRESULT FormWindow::OnContextMenu(WPARAM wParam, LPARAM lParam) {
  ControlWindow* target = ControlWindow::From(reinterpret_cast<HWND>(wParam));
  Point at;
  if (lParam == kContextMenuFromKeyboard) {
    // From the keyboard: where the mouse is.
    POINT cursor;
    GetCursorPos(&cursor);
    at = Point{cursor.x, cursor.y};
  } else {
    at = Point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  }
  const HWND hwnd = hwnd_;
  if (form_.ContextMenuRequest(target ? &target->control() : nullptr, at)) return 0;
  return DefWindowProcA(hwnd, WM_CONTEXTMENU, wParam, lParam);
}

LRESULT FormWindow::OnActivate(WPARAM wParam) {
  // Keep the focused control across deactivation, as dialogs do.
  // Speed buttons take the focus only for the length of a click.
  if (LOWORD(wParam) == WA_INACTIVE) {
    HWND focus = GetFocus();
    ControlWindow* control = ControlWindow::From(focus);
    if (focus && IsChild(hwnd_, focus) && control && control->control().CanFocus()) {
      savedFocus_ = focus;
    }
  } else if (!HIWORD(wParam)) {
    // A hidden form can be activated (the tray menu makes its owner the
    // foreground window): it then keeps the keys itself, so that Enter or
    // Space cannot press one of its hidden buttons.
    if (IsWindowVisible(hwnd_)) {
      RestoreFocus();
    } else {
      SetFocus(hwnd_);
    }
  }
  return 0;
}

LRESULT FormWindow::OnGetDefId() {
  // The dialog keys ask which button Enter presses.
  Button* button = form_.EnterButton(FocusedControl());
  auto* window = button ? static_cast<ControlWindow*>(button->Peer()) : nullptr;
  if (!window) return 0;
  return MAKELRESULT(GetDlgCtrlID(window->hwnd()), DC_HASDEFID);
}

LRESULT FormWindow::OnNextDlgCtl(WPARAM wParam, LPARAM lParam) {
  // The dialog keys move the focus with this message; a plain window must
  // carry it out itself. An access key of a label or group box puts the focus
  // there first, then asks for the next control: the first stop after the
  // label or inside the group box, or the radio group whose frame it was.
  if (LOWORD(lParam)) {
    if (HWND target = reinterpret_cast<HWND>(wParam)) Focus(target);
    return 0;
  }
  ControlWindow* focused = ControlWindow::From(GetFocus());
  Control* from = FocusedControl();
  Control* target = nullptr;
  if (from && from->CanFocus() && GetFocus() != focused->FocusWindow()) {
    target = from;
  } else {
    target = NextTabStop(form_, from, wParam == 0);
  }
  if (target) FocusControl(*target);
  return 0;
}

LRESULT FormWindow::OnDpiChanged(WPARAM wParam, LPARAM lParam) {
  // The window is now on a screen of another DPI (per-monitor scaling): it
  // takes the place and size that Windows suggests (which it asked for with
  // OnGetDpiScaledSize), and draws everything in it at the new scale.
  // Without a suggestion the window keeps its top-left corner and takes the
  // size of its design.
  dpi_ = UsableDpi(LOWORD(wParam));
  if (const auto* suggested = reinterpret_cast<const RECT*>(lParam)) {
    SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top,
                 suggested->right - suggested->left, suggested->bottom - suggested->top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    appliedDpi_ = dpi_;
  }
  for (ControlWindow* control : controls_) control->Rescale();
  ApplyLayout();
  InvalidateRect(hwnd_, nullptr, TRUE);
  return 0;
}

LRESULT FormWindow::OnGetDpiScaledSize(WPARAM wParam, LPARAM lParam) {
  // Asked before a move to a screen of another DPI: the size of the design
  // there, so that the client area is the design's at the new scale exactly
  // rather than the old window stretched.
  const RECT frame = FrameAt(UsableDpi(LOWORD(wParam)));
  auto* size = reinterpret_cast<SIZE*>(lParam);
  size->cx = frame.right - frame.left;
  size->cy = frame.bottom - frame.top;
  return TRUE;
}

LRESULT FormWindow::OnOtherMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  // The notification icons of this form hear the shell here. Their handlers
  // may destroy the form: nothing touches `this` afterwards.
  const HWND hwnd = hwnd_;
  if (RouteNotifyIconMessage(hwnd, msg, wParam, lParam)) return 0;
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace plat::win32

namespace plat {

Form* backend::ActiveForm() {
  win32::FormWindow* form = win32::FormWindow::Containing(GetActiveWindow());
  if (!form || !IsWindowVisible(form->hwnd())) return nullptr;
  return &form->form();
}

std::unique_ptr<FormPeer> NewFormPeer(Form& form) {
  return std::make_unique<win32::FormWindow>(form);
}

}  // namespace plat
