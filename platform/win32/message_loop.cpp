// The backend's start, its hidden utility window and the message loop.
#include "platform/application.h"
#include "platform/instance.h"
#include "platform/peers.h"
#include "platform/win32/win32_internal.h"
#include "resources/resource_names.h"
#include "resources/shared_names.h"

namespace plat::win32 {

const char kFormClass[] = "QuorvaneForm";
const char kFrameClass[] = "QuorvaneFrame";
const char kUtilityClass[] = QV_APP_WINDOW_CLASS;

namespace {

bool busy = false;
bool ownsMenu = false;

// The utility window's place: one pixel, far off every screen.
constexpr int kOffScreen = -32000;
// WM_SYSCOMMAND: the low four bits of the command are the system's own.
constexpr WPARAM kSysCommandMask = 0xFFF0;
// A key message's lParam: bit 29, the context code, is set while Alt is held.
constexpr LPARAM kAltHeldBit = static_cast<LPARAM>(KF_ALTDOWN) << 16;

LRESULT CALLBACK UtilityProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_TIMER:
      FireTimer(wParam);
      return 0;
    case WM_QUERYENDSESSION:
      return TRUE;
    case WM_ENDSESSION:
      // The process may end as soon as this returns: shut down completely now,
      // then end, rather than return into a box or handler whose window is gone.
      if (wParam) {
        if (App().EndSession()) ExitProcess(0);
      }
      return 0;
    case WM_ACTIVATE:
      // A click on the taskbar button activates this window: pass the
      // activation on to the form the user sees.
      // Not while it owns a popup menu, which closes when its owner is no
      // longer in the foreground.
      if (LOWORD(wParam) != WA_INACTIVE && !ownsMenu) {
        // A box or dialog open over that form comes forward instead.
        if (HWND form = VisibleFormToActivate()) ActivateFrontOf(form);
      }
      return 0;
    case WM_SYSCOMMAND:
      // The program's windows are never minimised or maximised.
      if ((wParam & kSysCommandMask) == SC_MINIMIZE || (wParam & kSysCommandMask) == SC_MAXIMIZE) {
        return 0;
      }
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_CLOSE:
      // Closing the application as a whole (the taskbar button's Close)
      // closes its main form, which ends the program without a question.
      if (Form* main = App().MainForm()) main->CloseRequest();
      return 0;
    default:
      if (msg == CommandMessage()) return AnswerCommandMessage(wParam);
      // The show request of its own: wParam and lParam are 0 and not read.
      if (msg == ShowMessage()) {
        return AnswerCommandMessage(static_cast<WPARAM>(plat::CopyCommand::Show));
      }
      return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

Shortcut ShortcutOf(const MSG& msg) {
  auto shortcut = static_cast<Shortcut>(msg.wParam & kShortcutKeyMask);
  if (GetKeyState(VK_CONTROL) < 0) shortcut |= kCtrlFlag;
  if (GetKeyState(VK_SHIFT) < 0) shortcut |= kShiftFlag;
  if (GetKeyState(VK_MENU) < 0 || (msg.message == WM_SYSKEYDOWN && (msg.lParam & kAltHeldBit))) {
    shortcut |= kAltFlag;
  }
  return shortcut;
}

void Dispatch(MSG& msg) {
  if (FormWindow* form = FormWindow::Containing(msg.hwnd)) {
    if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
      // Menu shortcuts act before the control with the focus sees the key:
      // Ctrl+X in an edit box runs the menu's command rather than a cut.
      if (form->form().HandleShortcut(ShortcutOf(msg))) return;
    }
    // Then the keys that move the focus the toolkit's way, then the other
    // dialog keys (Enter, Esc, access keys).
    if (form->NavigationKey(msg)) return;
    if (IsDialogMessageA(form->hwnd(), &msg)) return;
  }
  TranslateMessage(&msg);
  DispatchMessageA(&msg);
}

}  // namespace

void RegisterClasses() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  WNDCLASSA wc{};
  wc.hInstance = Instance();
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);

  wc.lpfnWndProc = UtilityProc;
  wc.lpszClassName = kUtilityClass;
  wc.hIcon = LoadIconA(Instance(), res::kMainIcon);
  RegisterClassA(&wc);

  // Forms and frames paint their own backgrounds.
  wc.hbrBackground = nullptr;
  wc.lpfnWndProc = FormWindow::Proc;
  wc.lpszClassName = kFormClass;
  RegisterClassA(&wc);
  wc.hIcon = nullptr;
  wc.lpfnWndProc = FrameProc;
  wc.lpszClassName = kFrameClass;
  RegisterClassA(&wc);
}

HWND UtilityWindow() {
  static HWND window = nullptr;
  if (!window) {
    RegisterClasses();
    // Top-level (not message-only) so that it receives broadcasts. When shown
    // only its taskbar button can be seen: it is one pixel, far off the screen
    // (a window of no size at all takes Wine seconds to show). The caption
    // bar and system menu give that button its Close command.
    window = CreateWindowExA(0, kUtilityClass, App().Title().c_str(),
                             WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPSIBLINGS, kOffScreen,
                             kOffScreen, 1, 1, nullptr, nullptr, Instance(), nullptr);
  }
  return window;
}

void SetOwnsMenu(bool owns) {
  ownsMenu = owns;
}

void ShowApplicationButton(bool show) {
  HWND window = UtilityWindow();
  if ((IsWindowVisible(window) != FALSE) == show) return;
  // The title is written only while the button shows it (see SetTitle).
  if (show) SetWindowTextA(window, App().Title().c_str());
  ShowWindow(window, show ? SW_SHOWNA : SW_HIDE);
}

bool BusyCursor() {
  return busy;
}
void SetBusy(bool on) {
  busy = on;
}

void ProcessMessage(MSG& msg) {
  Dispatch(msg);
  // The default button's frame follows the focus, however it moved.
  static HWND lastFocus = nullptr;
  const HWND focus = GetFocus();
  if (focus == lastFocus) return;
  lastFocus = focus;
  if (FormWindow* form = FormWindow::Containing(focus)) form->FocusMoved();
}

}  // namespace plat::win32

namespace plat::backend {

using namespace plat::win32;

void Initialize() {
  // Before any window or font exists, so that all of them are made for the
  // screen's real DPI.
  DeclareDpiAwareness();
  InitCommonControlsFromSystem();
  RegisterClasses();
  UtilityWindow();
}

void SetTitle(const std::string& title) {
  // The title is seen only on the taskbar button, which exists while the
  // utility window is visible. The status line sets it at every refresh, so
  // while the button is hidden the title is only kept (by the application
  // object) and ShowApplicationButton writes it when the button comes back.
  HWND window = UtilityWindow();
  if (IsWindowVisible(window)) SetWindowTextA(window, title.c_str());
}

void RunLoop() {
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) ProcessMessage(msg);
}

void PostQuit() {
  PostQuitMessage(0);
}

void SetBusyCursor(bool on) {
  SetBusy(on);
  if (on) {
    SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    return;
  }
  // Let the window under the mouse choose its cursor again at once, rather
  // than at the next mouse move.
  POINT at;
  GetCursorPos(&at);
  HWND under = WindowFromPoint(at);
  if (under && GetWindowThreadProcessId(under, nullptr) == GetCurrentThreadId()) {
    const LRESULT hit = SendMessageA(under, WM_NCHITTEST, 0, MAKELPARAM(at.x, at.y));
    SendMessageA(under, WM_SETCURSOR, reinterpret_cast<WPARAM>(under),
                 MAKELPARAM(static_cast<WORD>(hit), WM_MOUSEMOVE));
  } else {
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
  }
}

std::string ThousandsSeparator() {
  char separator[8] = {};
  if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, separator, sizeof separator) == 0) {
    return ",";
  }
  return separator;
}

}  // namespace plat::backend
