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

}  // namespace plat::win32
