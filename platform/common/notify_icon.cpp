#include "platform/notify_icon.h"

#include "platform/application.h"
#include "platform/peers.h"

namespace plat {

NotifyIcon::NotifyIcon(Form& owner, std::uint32_t id, std::uint32_t callbackMessage)
    : owner_(owner), id_(id), callbackMessage_(callbackMessage), peer_(NewNotifyIconPeer(*this)) {}

NotifyIcon::~NotifyIcon() {
  if (wanted_) Delete();
}

bool NotifyIcon::Send(NotifyOp op) {
  return peer_ && peer_->Send(op);
}

void NotifyIcon::Add(IconHandle picture, const std::string& tip) {
  picture_ = picture;
  tip_ = tip.substr(0, kTipLength);
  wanted_ = true;
  Send(NotifyOp::Add);
}

void NotifyIcon::Modify(IconHandle picture, const std::string& tip) {
  picture_ = picture;
  tip_ = tip.substr(0, kTipLength);
  if (!Send(NotifyOp::Modify) && wanted_) Send(NotifyOp::Add);
}

void NotifyIcon::Delete() {
  wanted_ = false;
  Send(NotifyOp::Delete);
}

void NotifyIcon::MouseMessage(std::uint32_t message) {
  Event* handler = nullptr;
  if (message == kLeftButtonUp) handler = &OnLeftClick;
  if (message == kRightButtonUp) handler = &OnRightClick;
  if (!handler) return;
  App().Dispatch([&] {
    if (*handler) (*handler)();
  });
}

void NotifyIcon::ShellRestarted() {
  if (wanted_ && !Send(NotifyOp::Add)) Modify(picture_, tip_);
}

}  // namespace plat
