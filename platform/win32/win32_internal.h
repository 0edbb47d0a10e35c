// Shared by the files of the win32 backend only.
#pragma once

#include <windows.h>

#include "platform/form.h"

namespace plat::win32 {

// The window of a form (created with the form).
HWND FormHandle(const Form& form);
// The program's module.
inline HINSTANCE Instance() { return GetModuleHandleA(nullptr); }

}  // namespace plat::win32
