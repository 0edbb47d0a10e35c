// The least a resident memory display can do per refresh, as a yardstick for
// Quorvane's own refresh (bench/resident_bench.py runs both under Wine):
//
//   refresh_floor.exe INTERVAL_MS [shown] [icon] [title] [check=MS]
//
// A window and a notification icon; every INTERVAL_MS a timer tick makes one
// GlobalMemoryStatusEx, sets the window caption to "[N kb free] -- Quorvane"
// and hands the same text to the icon as its tip (NIM_MODIFY, tip only). With
// "shown" the window is visible and also holds the five figures the program's
// main window shows, each set only when its text changed. WM_TIMER with
// wParam 1 sent from outside runs one refresh, as the program's timer message
// does. WM_CLOSE ends it (the icon is removed).
//
// Two options add work that Quorvane's refresh does and that shows nothing
// new, to measure what it costs: "icon" hands the icon's unchanged picture
// over again with the tip (NIF_ICON), "title" also sets the same text as the
// title of a second, hidden window (the program's application title).
//
// "check=MS" adds the least that background cleaning does when there is enough
// free memory: a second timer whose every tick makes one GlobalMemoryStatusEx
// and compares the free figure with a threshold.
// Calls of later Windows versions than the product allows itself: this runs
// under Wine beside it, never on Windows 9x.
#undef _WIN32_WINNT
#undef WINVER
#undef _WIN32_IE
#define _WIN32_WINNT 0x0601
#define WINVER 0x0601
#define _WIN32_IE 0x0600
#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr UINT_PTR kTimerId = 1;
constexpr UINT_PTR kCheckTimerId = 2;
constexpr UINT kIconId = 1;
constexpr UINT kIconMessage = WM_APP + 1;
constexpr int kLabels = 5;

struct Floor {
  HWND window = nullptr;
  HWND labels[kLabels] = {};
  char shown[kLabels][32] = {};
  NOTIFYICONDATAA icon{};
  HWND titleWindow = nullptr;
  bool visible = false;
  bool resendIcon = false;
};

Floor floor_;

void SetLabel(int i, const char* text) {
  if (std::strcmp(floor_.shown[i], text) == 0) return;
  std::snprintf(floor_.shown[i], sizeof floor_.shown[i], "%s", text);
  SetWindowTextA(floor_.labels[i], text);
}

void Refresh() {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  GlobalMemoryStatusEx(&status);
  const unsigned long long freeKb = status.ullAvailPhys >> 10;

  char caption[64];
  std::snprintf(caption, sizeof caption, "[%llu kb free] -- Quorvane", freeKb);
  SetWindowTextA(floor_.window, caption);
  if (floor_.titleWindow) SetWindowTextA(floor_.titleWindow, caption);
  floor_.icon.uFlags = floor_.resendIcon ? NIF_ICON | NIF_TIP : NIF_TIP;
  std::snprintf(floor_.icon.szTip, sizeof floor_.icon.szTip, "%s", caption);
  Shell_NotifyIconA(NIM_MODIFY, &floor_.icon);

  if (!floor_.visible) return;
  char text[32];
  std::snprintf(text, sizeof text, "(%lu%% load)", static_cast<unsigned long>(status.dwMemoryLoad));
  SetLabel(0, text);
  const unsigned long long figures[] = {status.ullTotalPhys >> 10, freeKb,
                                        status.ullTotalPageFile >> 10,
                                        status.ullAvailPageFile >> 10};
  for (int i = 0; i < 4; ++i) {
    std::snprintf(text, sizeof text, "%llu", figures[i]);
    SetLabel(i + 1, text);
  }
}

// Kept where the compiler cannot drop the comparison.
volatile bool lowMemory = false;

void Check() {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  GlobalMemoryStatusEx(&status);
  lowMemory = status.ullAvailPhys < (64ull << 20);
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_TIMER:
      if (wParam == kTimerId) Refresh();
      if (wParam == kCheckTimerId) Check();
      return 0;
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY:
      Shell_NotifyIconA(NIM_DELETE, &floor_.icon);
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: refresh_floor INTERVAL_MS [shown] [icon] [title] [check=MS]\n");
    return 2;
  }
  const UINT interval = static_cast<UINT>(std::strtoul(argv[1], nullptr, 10));
  bool title = false;
  UINT check = 0;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "shown") == 0) floor_.visible = true;
    if (std::strcmp(argv[i], "icon") == 0) floor_.resendIcon = true;
    if (std::strcmp(argv[i], "title") == 0) title = true;
    if (std::strncmp(argv[i], "check=", 6) == 0) {
      check = static_cast<UINT>(std::strtoul(argv[i] + 6, nullptr, 10));
    }
  }

  const HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSA wc{};
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = "QuorvaneRefreshFloor";
  RegisterClassA(&wc);
  // About the size of the program's main window, with its five figures.
  floor_.window = CreateWindowExA(0, wc.lpszClassName, "Refresh floor",
                                  WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN, 100, 100, 287, 210,
                                  nullptr, nullptr, instance, nullptr);
  for (int i = 0; i < kLabels; ++i) {
    floor_.labels[i] =
        CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 10 + 130 * (i % 2),
                        10 + 24 * (i / 2), 120, 20, floor_.window, nullptr, instance, nullptr);
  }

  if (title) {
    WNDCLASSA titleClass{};
    titleClass.lpfnWndProc = DefWindowProcA;
    titleClass.hInstance = instance;
    titleClass.lpszClassName = "QuorvaneRefreshFloorTitle";
    RegisterClassA(&titleClass);
    floor_.titleWindow = CreateWindowExA(0, titleClass.lpszClassName, "Refresh floor",
                                         WS_POPUP | WS_CAPTION | WS_SYSMENU, -32000, -32000, 1, 1,
                                         nullptr, nullptr, instance, nullptr);
  }

  floor_.icon.cbSize = sizeof floor_.icon;
  floor_.icon.hWnd = floor_.window;
  floor_.icon.uID = kIconId;
  floor_.icon.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  floor_.icon.uCallbackMessage = kIconMessage;
  floor_.icon.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
  std::snprintf(floor_.icon.szTip, sizeof floor_.icon.szTip, "Refresh floor");
  Shell_NotifyIconA(NIM_ADD, &floor_.icon);

  if (floor_.visible) ShowWindow(floor_.window, SW_SHOW);
  SetTimer(floor_.window, kTimerId, interval, nullptr);
  if (check) SetTimer(floor_.window, kCheckTimerId, check, nullptr);

  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return 0;
}
