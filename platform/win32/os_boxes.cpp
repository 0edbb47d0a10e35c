// Message boxes, each with its own modal loop run by the system.
#include "platform/boxes.h"
#include "platform/win32/win32_internal.h"

namespace plat {

namespace {

// The buttons and icon of each kind; the titles are the toolkit's.
UINT StyleOf(BoxKind kind) {
  switch (kind) {
    case BoxKind::Confirm:
      return MB_YESNO | MB_ICONQUESTION;
    case BoxKind::Information:
      return MB_OK | MB_ICONINFORMATION;
    case BoxKind::Warning:
      return MB_OK | MB_ICONWARNING;
    case BoxKind::Error:
      break;
  }
  return MB_OK | MB_ICONERROR;
}

// A tray program often has no foreground window of its own; MB_SETFOREGROUND
// brings the box up in front of whatever the user is working in.
// The box belongs to the window the user works in; a box that comes from a
// timer while the user works elsewhere belongs to the program's newest visible
// window, so that window stays disabled while the box is open.
int RunBox(const char* title, const std::string& text, UINT flags) {
  HWND owner = GetActiveWindow();
  if (!owner) owner = win32::VisibleFormToActivate();
  return MessageBoxA(owner, text.c_str(), title, flags | MB_SETFOREGROUND);
}

}  // namespace

BoxResult ShowBox(BoxKind kind, const std::string& text) {
  const int answer = RunBox(BoxTitle(kind), text, StyleOf(kind));
  if (kind != BoxKind::Confirm) return BoxResult::Ok;
  // Only an explicit Yes confirms; a box closed any other way (or one that
  // could not be shown) answers No.
  return answer == IDYES ? BoxResult::Yes : BoxResult::No;
}

void ShowErrorBox(const std::string& title, const std::string& text) {
  RunBox(title.c_str(), text, MB_OK | MB_ICONERROR);
}

}  // namespace plat
