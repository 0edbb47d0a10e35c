// The program's icon in the taskbar's notification area: a picture, a tip and
// the two clicks a user makes on it. The icon remembers what it shows, so that
// it can put itself back when the shell has lost it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/types.h"

namespace plat {

class Form;
struct NotifyIconPeer;

enum class NotifyOp : std::uint8_t { Add, Modify, Delete };

// What a modify hands the shell: the picture, the tip, or both.
enum NotifyField : std::uint8_t { kNotifyPicture = 1, kNotifyTip = 2 };

class NotifyIcon {
 public:
  // The first-version record that every shell since Windows 95 accepts holds
  // a tip of 63 characters; longer texts are cut.
  static constexpr std::size_t kTipLength = 63;

  // The shell reports clicks to `owner`'s window with `callbackMessage`.
  NotifyIcon(Form& owner, std::uint32_t id, std::uint32_t callbackMessage);
  ~NotifyIcon();
  NotifyIcon(const NotifyIcon&) = delete;
  NotifyIcon& operator=(const NotifyIcon&) = delete;

  Form& Owner() const { return owner_; }
  std::uint32_t Id() const { return id_; }
  std::uint32_t CallbackMessage() const { return callbackMessage_; }
  IconHandle Picture() const { return picture_; }
  const std::string& Tip() const { return tip_; }
  // From Add to Delete the program wants the icon shown.
  bool Wanted() const { return wanted_; }

  void Add(IconHandle picture, const std::string& tip);
  // A new picture and tip; only what differs from what the icon shows is
  // handed to the shell, and nothing when both are the same. An icon the
  // shell refused when it was added (a shell still starting at logon) or lost
  // without saying so is added again at the next change: it is the program's
  // only way back to its window.
  void Modify(IconHandle picture, const std::string& tip);
  void Delete();

  Event OnLeftClick;   // the left button released over the icon
  Event OnRightClick;  // the right button released over the icon

  // For the backends: the shell reports a mouse message over the icon (its
  // number as in Win32). Only a released button counts as a click.
  static constexpr std::uint32_t kLeftButtonUp = 0x202;   // WM_LBUTTONUP
  static constexpr std::uint32_t kRightButtonUp = 0x205;  // WM_RBUTTONUP
  void MouseMessage(std::uint32_t message);
  // For the backends: the shell made its notification area anew (it
  // restarted) and the icon must be added again. The new area may still hold
  // the icon (a spurious broadcast): then the add fails and a modify brings it
  // up to date.
  void ShellRestarted();

 private:
  bool Send(NotifyOp op, std::uint8_t fields = kNotifyPicture | kNotifyTip);
  Form& owner_;
  std::uint32_t id_;
  std::uint32_t callbackMessage_;
  IconHandle picture_ = 0;
  std::string tip_;
  bool wanted_ = false;
  std::unique_ptr<NotifyIconPeer> peer_;
};

}  // namespace plat
