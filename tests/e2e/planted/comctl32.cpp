// A comctl32.dll as someone might put it beside a downloaded Quorvane.exe: a
// program that loaded it would run its DllMain, which leaves a file named
// after the DLL with ".loaded" added, beside it. It exports the one function
// the program looks up, so that a program that imports it would load too.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    char path[MAX_PATH + 8];
    const DWORD length = GetModuleFileNameA(instance, path, MAX_PATH);
    if (length > 0 && length < MAX_PATH) {
      lstrcpyA(path + length, ".loaded");
      HANDLE marker = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
      if (marker != INVALID_HANDLE_VALUE) CloseHandle(marker);
    }
  }
  return TRUE;
}

extern "C" __declspec(dllexport) void WINAPI InitCommonControls() {}
