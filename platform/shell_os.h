// A seam: each backend (platform/win32/, platform/headless/) implements it,
// and the program calls it.
//
// Shell services: pictures from the program's resources, the mouse position,
// opening a document with its handler.
#pragma once

#include <cstdint>
#include <string>

#include "platform/types.h"

namespace plat {

// The named icon group of the program's own resources; 0 when it is absent.
IconHandle LoadResourceIcon(const char* name);

Point CursorPos();

// Hands target to the shell to open with its handler; does not wait.
void ShellOpenTarget(const std::string& target, const std::string& directory);

// The full path of the running program's executable.
std::string ExecutablePath();

}  // namespace plat
