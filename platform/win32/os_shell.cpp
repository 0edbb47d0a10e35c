// Shell services: resource icons, the cursor position,
// opening a document, the executable's path.
#include "platform/shell_os.h"
#include "platform/win32/win32_internal.h"
// After windows.h, which it needs.
#include <shellapi.h>

namespace plat {

IconHandle LoadResourceIcon(const char* name) {
  // The notification area shows small icons: take the group's 16x16 image
  // rather than have the shell shrink the 32x32 one.
  return reinterpret_cast<IconHandle>(LoadImageA(win32::Instance(), name, IMAGE_ICON,
                                                 GetSystemMetrics(SM_CXSMICON),
                                                 GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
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
