#include "ui/tray_icon.h"

#include <algorithm>
#include <cstring>

#include "memory/status.h"
#include "platform/shell_os.h"
#include "ui/main_form.h"

namespace {

// What the icon shows now, to put it back after the shell restarted, and
// whether the program wants it shown (from its creation to the shutdown).
plat::IconHandle currentPicture = 0;
std::string currentTip;
bool wanted = false;

plat::NotifyIconData Record(std::uint32_t flags) {
  plat::NotifyIconData data;
  data.window = LBMainForm;
  data.id = kTrayIconId;
  data.flags = flags;
  return data;
}

void PutTip(plat::NotifyIconData& data, const std::string& tip) {
  std::size_t n = std::min(tip.size(), sizeof data.tip - 1);
  std::memcpy(data.tip, tip.data(), n);
  data.tip[n] = '\0';
}

bool Add() {
  plat::NotifyIconData data = Record(plat::kNifMessage | plat::kNifIcon | plat::kNifTip);
  data.callbackMessage = WM_TRAYNOTIFY;
  data.icon = currentPicture;
  PutTip(data, currentTip);
  return plat::ShellNotifyIcon(plat::NotifyOp::Add, data);
}

}  // namespace

void AddTrayIcon() {
  currentPicture = IdlePicture();
  currentTip = ProductName;
  wanted = true;
  Add();
}

void DeleteTrayIcon() {
  wanted = false;
  plat::ShellNotifyIcon(plat::NotifyOp::Delete, Record(0));
}

void ModifyTrayIcon(plat::IconHandle picture, const std::string& tip) {
  currentPicture = picture;
  currentTip = tip;
  plat::NotifyIconData data = Record(plat::kNifIcon | plat::kNifTip);
  data.icon = picture;
  PutTip(data, tip);
  // An icon the shell refused when it was added (a shell still starting at
  // logon) or lost without saying so is added at the next status: the icon is
  // the program's only way back to its window.
  if (!plat::ShellNotifyIcon(plat::NotifyOp::Modify, data) && wanted) Add();
}

void RestoreTrayIcon() {
  // The new notification area may still hold our icon (a spurious broadcast):
  // then the add fails and a modify brings it up to date.
  if (wanted && !Add()) ModifyTrayIcon(currentPicture, currentTip);
}
