// The notification icon's side in the shell: the first-version record, and
// the callback and restart messages that reach the owner form's window.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/notify_icon.h"
#include "platform/peers.h"
#include "platform/win32/win32_internal.h"
// After windows.h, which it needs.
#include <shellapi.h>

namespace plat::win32 {

namespace {

// The message the shell broadcasts when it has made its notification area
// anew (after Explorer restarted).
UINT TaskbarCreated() {
  static const UINT message = RegisterWindowMessageA("TaskbarCreated");
  return message;
}

class NotifyIconWindow : public NotifyIconPeer {
 public:
  explicit NotifyIconWindow(NotifyIcon& icon) : icon_(icon) { All().push_back(this); }
  ~NotifyIconWindow() override { All().erase(std::find(All().begin(), All().end(), this)); }

  bool Send(NotifyOp op, std::uint8_t fields) override {
    // The first-version record is the one every shell since Windows 95
    // accepts; its size tells the shell that no field follows the tip.
    static_assert(NOTIFYICONDATAA_V1_SIZE == (sizeof(void*) == 4 ? 88 : 104),
                  "first-version notify-icon record: 88 bytes on i686, 104 on x86_64");
    NOTIFYICONDATAA record{};
    record.cbSize = NOTIFYICONDATAA_V1_SIZE;
    record.hWnd = FormHandle(icon_.Owner());
    record.uID = icon_.Id();
    DWORD message = NIM_DELETE;
    if (op != NotifyOp::Delete) {
      message = op == NotifyOp::Add ? NIM_ADD : NIM_MODIFY;
      if (op == NotifyOp::Add) fields = kNotifyPicture | kNotifyTip;
      // A picture handed over again is copied and redrawn by the shell even
      // when it is the same: only what changed goes.
      if (fields & kNotifyPicture) {
        record.uFlags |= NIF_ICON;
        record.hIcon = SmallIconOf(icon_.Picture());
      }
      if (fields & kNotifyTip) {
        record.uFlags |= NIF_TIP;
        const std::string& tip = icon_.Tip();
        const std::size_t length = std::min(tip.size(), sizeof record.szTip - 1);
        std::memcpy(record.szTip, tip.data(), length);
      }
    }
    if (op == NotifyOp::Add) {
      record.uFlags |= NIF_MESSAGE;
      record.uCallbackMessage = icon_.CallbackMessage();
    }
    return Shell_NotifyIconA(message, &record) != FALSE;
  }

  static std::vector<NotifyIconWindow*>& All() {
    static std::vector<NotifyIconWindow*> icons;
    return icons;
  }

  NotifyIcon& icon_;
};

}  // namespace

bool RouteNotifyIconMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // A handler may delete an icon: walk a copy.
  const std::vector<NotifyIconWindow*> icons = NotifyIconWindow::All();
  bool handled = false;
  for (NotifyIconWindow* peer : icons) {
    NotifyIcon& icon = peer->icon_;
    if (FormHandle(icon.Owner()) != hwnd) continue;
    if (msg == TaskbarCreated()) {
      icon.ShellRestarted();
      handled = true;
    } else if (msg == icon.CallbackMessage() && wParam == icon.Id()) {
      // The low word of lParam is the mouse message that happened over the icon.
      static_assert(NotifyIcon::kLeftButtonUp == WM_LBUTTONUP &&
                    NotifyIcon::kRightButtonUp == WM_RBUTTONUP);
      icon.MouseMessage(LOWORD(static_cast<DWORD_PTR>(lParam)));
      return true;
    }
  }
  return handled;
}

void RemoveNotifyIcons() {
  for (NotifyIconWindow* peer : NotifyIconWindow::All()) peer->Send(NotifyOp::Delete, 0);
}

}  // namespace plat::win32

namespace plat {

std::unique_ptr<NotifyIconPeer> NewNotifyIconPeer(NotifyIcon& icon) {
  return std::make_unique<win32::NotifyIconWindow>(icon);
}

}  // namespace plat
