// Shell services: the notification-area icon, pictures from the program's
// resources, the mouse position, opening a document with its handler.
#pragma once

#include <cstdint>
#include <string>

#include "platform/types.h"

namespace plat {

class Form;

enum class NotifyOp : std::uint32_t { Add = 0, Modify = 1, Delete = 2 };

constexpr std::uint32_t kNifMessage = 1;
constexpr std::uint32_t kNifIcon = 2;
constexpr std::uint32_t kNifTip = 4;

// The program's side of the notification-icon record (first-version layout:
// a 64-byte ANSI tip, so 63 characters at most). The backend turns it into
// the platform's own record.
struct NotifyIconData {
  Form* window = nullptr;
  std::uint32_t id = 0;
  std::uint32_t flags = 0;
  std::uint32_t callbackMessage = 0;
  IconHandle icon = 0;
  char tip[64] = {};
};

// Result is the shell's answer; the program never needs it except to add the
// icon again after the shell has restarted.
bool ShellNotifyIcon(NotifyOp op, const NotifyIconData& data);

// A window message number that the shell broadcasts when its notification area
// has been created anew (after the shell restarted).
std::uint32_t TaskbarCreatedMessage();

// The named icon group of the program's own resources; 0 when it is absent.
IconHandle LoadResourceIcon(const char* name);

Point CursorPos();

// Hands target to the shell to open with its handler; does not wait.
void ShellOpenTarget(const std::string& target, const std::string& directory);

// The full path of the running program's executable.
std::string ExecutablePath();

}  // namespace plat
