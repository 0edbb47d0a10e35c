// Shell services: resource icons, the cursor position,
// opening a document, the executable's path.
#include "platform/shell_os.h"
#include "platform/win32/win32_internal.h"
// After windows.h, which it needs.
#include <shellapi.h>

namespace plat {

namespace win32 {

// A status picture: an icon group of the program's resources, loaded in the
// small-icon size that the notification area shows. That size follows the
// system's DPI (16 pixels at 100%, 20, 24, 32 at 200%); when it has changed
// (the shell then makes its notification area anew) the picture is loaded
// again in the new size. Kept for the whole run, like the handles of the
// program's status pictures.
struct StatusPicture {
  const char* name;
  HICON icon;
  int size;
};

namespace {

HICON LoadSmallIcon(const char* name, int size) {
  // The group's own image of that size where it has one, rather than one
  // that the shell shrinks or stretches.
  return static_cast<HICON>(
      LoadImageA(Instance(), name, IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
}

}  // namespace

HICON SmallIconOf(IconHandle picture) {
  auto* status = reinterpret_cast<StatusPicture*>(picture);
  if (!status) return nullptr;
  const int size = GetSystemMetrics(SM_CXSMICON);
  if (size != status->size) {
    if (HICON icon = LoadSmallIcon(status->name, size)) {
      // The shell keeps copies of the pictures it was given.
      if (status->icon) DestroyIcon(status->icon);
      status->icon = icon;
      status->size = size;
    }
  }
  return status->icon;
}

}  // namespace win32

IconHandle LoadResourceIcon(const char* name) {
  const int size = GetSystemMetrics(SM_CXSMICON);
  HICON icon = win32::LoadSmallIcon(name, size);
  if (!icon) return 0;
  return reinterpret_cast<IconHandle>(new win32::StatusPicture{name, icon, size});
}

Point CursorPos() {
  POINT pt{};
  if (!GetCursorPos(&pt)) return Point{};
  return Point{pt.x, pt.y};
}

void ShellOpenTarget(const std::string& target, const std::string& directory) {
  // Shown normally: a browser started hidden would seem to do nothing.
  ShellExecuteA(nullptr, "open", target.c_str(), "", directory.c_str(), SW_SHOWNORMAL);
}

std::string ExecutablePath() {
  // A path that fills the buffer may have been cut short: grow and ask again.
  // The buffer stops growing at the longest path Windows can name at all.
  constexpr DWORD kLongestPath = 32768;
  std::string path(MAX_PATH, '\0');
  for (;;) {
    const DWORD size = static_cast<DWORD>(path.size());
    const DWORD length = GetModuleFileNameA(nullptr, &path[0], size);
    if (length == 0) return {};
    if (length < size - 1 || size >= kLongestPath) {
      path.resize(length < size ? length : size - 1);
      return path;
    }
    path.resize(size * 2);
  }
}

}  // namespace plat
