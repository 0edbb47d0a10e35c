// A seam: each backend (platform/win32/, platform/headless/) implements it;
// only the toolkit in platform/ calls it.
//
// What a backend provides beneath the toolkit. Only platform/ includes this.
// The common code keeps every piece of state and every toolkit rule; a peer
// mirrors that state onto a real window, or does nothing at all.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/controls.h"
#include "platform/form.h"
#include "platform/menu.h"
#include "platform/notify_icon.h"
#include "platform/timer.h"

namespace plat {

struct ControlPeer {
  virtual ~ControlPeer() = default;
  // The control's state named by `what` changed; read it from the control.
  virtual void Changed(Property what) { (void)what; }
};

struct FormPeer : ControlPeer {
  virtual void Show(bool firstTime) = 0;  // visible, in front; centred the first time
  // Visible just behind `above`, without taking the activation.
  virtual void ShowBeneath(Form& above, bool firstTime) = 0;
  virtual void Hide() = 0;
  // In front and active; a box open over the form comes forward instead.
  virtual void BringToFront() = 0;
  // In front and active, with the focus on `focus` when it can still have it
  // (otherwise where the form's own rule puts it).
  virtual void Activate(Control* focus) = 0;
  virtual void Focus(Control& control) = 0;
  // The focus on one item of the group, which stays unchosen.
  virtual void FocusItem(RadioGroup& group, int item) = 0;
  virtual Control* FocusedControl() const = 0;
  virtual void UpdateNow() = 0;
  // Runs a nested message loop until the form's modal result is set.
  virtual void RunModal() = 0;
};

struct TimerPeer {
  virtual ~TimerPeer() = default;
  virtual void Start(std::uint32_t ms) = 0;  // (re)starts a full countdown
  virtual void Stop() = 0;
};

struct NotifyIconPeer {
  virtual ~NotifyIconPeer() = default;
  // Hands the icon's state to the shell; true when the shell took it.
  // `fields` (NotifyField bits) say what a modify hands over.
  virtual bool Send(NotifyOp op, std::uint8_t fields) = 0;
};

// Factories: a backend may return null for a control that needs no peer.
std::unique_ptr<ControlPeer> NewControlPeer(Control& control);
std::unique_ptr<FormPeer> NewFormPeer(Form& form);
std::unique_ptr<TimerPeer> NewTimerPeer(Timer& timer);
std::unique_ptr<NotifyIconPeer> NewNotifyIconPeer(NotifyIcon& icon);

// Shows the menu and returns the chosen item, or null when none was chosen.
MenuItem* TrackMenu(PopupMenu& menu, Point at);

namespace backend {
void Initialize();
void SetTitle(const std::string& title);
void RunLoop();  // until PostQuit (the headless backend returns at once)
void PostQuit();
void SetBusyCursor(bool busy);
std::string ThousandsSeparator();
// The visible form that is the active window now, or null.
Form* ActiveForm();
}  // namespace backend

}  // namespace plat
