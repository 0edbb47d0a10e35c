#include "platform/win32/runtime_error.h"

#include <cstring>

#include "platform/application.h"
#include "platform/win32/win32_internal.h"

namespace plat::win32 {

void EndOnRuntimeError(const char* message) {
  // An error met while the box is open (a timer runs in its loop) ends the
  // program at once.
  static bool ending = false;
  if (!ending) {
    ending = true;
    // The application's error box, as AppObject::ReportError words it, but
    // made without allocating: memory may be what ran out.
    char text[300];
    std::size_t length = std::strlen(message);
    if (length > sizeof text - 2) length = sizeof text - 2;
    std::memcpy(text, message, length);
    if (length > 0 && static_cast<unsigned char>(text[length - 1]) > '.') text[length++] = '.';
    text[length] = '\0';
    MessageBoxA(VisibleFormToActivate(), text, App().Title().c_str(),
                MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
    // Settings are not saved: what the program holds may be half changed.
    RemoveNotifyIcons();
  }
  ExitProcess(3);
}

}  // namespace plat::win32
