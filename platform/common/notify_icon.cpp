/*
 * Keeps a tray icon's picture, tip and whether it should be present, so the backend peer can be
 * told again after a failed change or a shell restart. A missing peer makes every send fail.
 */
#include "platform/notify_icon.h"

#include "platform/application.h"
#include "platform/peers.h"

namespace plat {

NotifyIcon::NotifyIcon(Form& owner, std::uint32_t id, std::uint32_t callbackMessage)
    : owner_(owner), id_(id), callbackMessage_(callbackMessage), peer_(NewNotifyIconPeer(*this)) {}

NotifyIcon::~NotifyIcon() {
  if (wanted_) Delete();
}

bool NotifyIcon::Send(NotifyOp op, std::uint8_t fields) {
  return peer_ && peer_->Send(op, fields);
}

void NotifyIcon::Add(IconHandle picture, const std::string& tip) {
  picture_ = picture;
  tip_ = tip.substr(0, kTipLength);
  wanted_ = true;
  Send(NotifyOp::Add);
}

void NotifyIcon::Modify(IconHandle picture, const std::string& tip) {
  std::string cut = tip.substr(0, kTipLength);
  std::uint8_t fields = 0;
  if (picture != picture_) fields |= kNotifyPicture;
  if (cut != tip_) fields |= kNotifyTip;
  if (fields == 0) return;
  picture_ = picture;
  tip_ = std::move(cut);
  // A failed modify while the icon is wanted may mean the icon is gone, so it is added again from
  // the stored state.
  if (!Send(NotifyOp::Modify, fields) && wanted_) Send(NotifyOp::Add);
}

void NotifyIcon::Delete() {
  // Cleared first, so neither the destructor nor ShellRestarted puts the icon back.
  wanted_ = false;
  Send(NotifyOp::Delete);
}

void NotifyIcon::MouseMessage(std::uint32_t message) {
  Event* handler = nullptr;
  if (message == kLeftButtonUp) handler = &OnLeftClick;
  if (message == kRightButtonUp) handler = &OnRightClick;
  if (!handler) return;
  App().Dispatch(*handler);
}

void NotifyIcon::ShellRestarted() {
  if (wanted_ && !Send(NotifyOp::Add)) Send(NotifyOp::Modify);
}

}  // namespace plat
