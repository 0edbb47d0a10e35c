// Functions of the system's DLLs that older Windows lack, found by name when
// the program runs: a direct import would stop it loading on Windows 95 or
// NT 4 altogether.
#include "platform/win32/win32_internal.h"

namespace plat::win32 {

void* FindSystemFunction(const char* module, const char* name) {
  HMODULE dll = GetModuleHandleA(module);
  if (!dll) return nullptr;
  return reinterpret_cast<void*>(GetProcAddress(dll, name));
}

// comctl32 is not among the DLLs that Windows always takes from its own
// folder (the KnownDLLs), and the program carries no manifest that would name
// it; imported, it would be looked for first in the program's folder, where a
// comctl32.dll put beside a downloaded copy would be loaded and run. So it is
// loaded from the system folder by its full path. Its controls' window classes
// are registered when InitCommonControls runs (which every version has).
void InitCommonControlsFromSystem() {
  char folder[MAX_PATH];
  const UINT length = GetSystemDirectoryA(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return;
  std::string path(folder, length);
  if (path.back() != '\\') path += '\\';
  HMODULE dll = LoadLibraryA((path + "comctl32.dll").c_str());
  if (!dll) return;
  using InitCommonControlsFn = void(WINAPI*)();
  if (const auto init =
          reinterpret_cast<InitCommonControlsFn>(GetProcAddress(dll, "InitCommonControls"))) {
    init();
  }
}

}  // namespace plat::win32
