// The end of the program on an error inside the C++ runtime library: a
// standard string or container misused, or the memory for one run out. The
// program is built without exceptions, so such an error has no caller to go
// back to. (Declared apart from win32_internal.h: the runtime's stand-ins
// that call it are also built and tested on the host, without windows.h.)
#pragma once

namespace plat::win32 {

// Shows `message` in the application's error box, takes the notification
// icons away and ends the process. Allocates nothing.
[[noreturn]] void EndOnRuntimeError(const char* message);

}  // namespace plat::win32
