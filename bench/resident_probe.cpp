// A console helper of bench/resident_bench.py that runs beside the measured
// program in the same Wine prefix (the end-to-end driver finds the windows):
//
//   resident_probe send HWND MSG WPARAM LPARAM COUNT
//       sends the message COUNT times, each waiting for the window's thread to
//       handle it (so COUNT timer messages are COUNT refreshes, one after the
//       other); prints how long that took. Numbers may be decimal or 0x hex.
//   resident_probe settext HWND TEXT     sets a window's text (WM_SETTEXT)
//   resident_probe counters PID          what the system reports of a process
//       (Windows process ID): private bytes, page-file bytes, working set,
//       handles, GDI and USER objects, one "name=value" per line; "n/a" for a
//       figure the system does not report.
//
// Exit code 0, or 1 when a window or process was not there or a message timed
// out, 2 on bad arguments.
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
#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr UINT kSendTimeoutMs = 30000;

[[noreturn]] void Usage() {
  std::fprintf(stderr,
               "usage: resident_probe send HWND MSG WPARAM LPARAM COUNT | settext HWND TEXT | "
               "counters PID\n");
  std::exit(2);
}

unsigned long long Number(const char* text) {
  char* end = nullptr;
  const unsigned long long value = std::strtoull(text, &end, 0);
  if (*text == '\0' || *end != '\0') Usage();
  return value;
}

HWND Window(const char* text) {
  HWND hwnd = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(Number(text)));
  if (!IsWindow(hwnd)) {
    std::fprintf(stderr, "resident_probe: no window %s\n", text);
    std::exit(1);
  }
  return hwnd;
}

int Send(char** args) {
  HWND hwnd = Window(args[0]);
  const UINT msg = static_cast<UINT>(Number(args[1]));
  const WPARAM wParam = static_cast<WPARAM>(Number(args[2]));
  const LPARAM lParam = static_cast<LPARAM>(Number(args[3]));
  const unsigned long long count = Number(args[4]);
  LARGE_INTEGER frequency, start, end;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  for (unsigned long long i = 0; i < count; ++i) {
    DWORD_PTR ignored = 0;
    if (!SendMessageTimeoutA(hwnd, msg, wParam, lParam, SMTO_NORMAL, kSendTimeoutMs, &ignored)) {
      std::printf("sent=%llu\nfailed=1\n", i);
      return 1;
    }
  }
  QueryPerformanceCounter(&end);
  std::printf(
      "sent=%llu\nseconds=%.3f\n", count,
      static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart));
  return 0;
}

int SetText(char** args) {
  DWORD_PTR ignored = 0;
  return SendMessageTimeoutA(Window(args[0]), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(args[1]),
                             SMTO_NORMAL, kSendTimeoutMs, &ignored)
             ? 0
             : 1;
}

int Counters(char** args) {
  const DWORD pid = static_cast<DWORD>(Number(args[0]));
  HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid);
  if (!process) {
    std::fprintf(stderr, "resident_probe: cannot open process %lu\n",
                 static_cast<unsigned long>(pid));
    return 1;
  }
  PROCESS_MEMORY_COUNTERS_EX memory{};
  memory.cb = sizeof memory;
  if (GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory),
                           sizeof memory)) {
    std::printf("private_bytes=%llu\npagefile_bytes=%llu\nworking_set_bytes=%llu\n",
                static_cast<unsigned long long>(memory.PrivateUsage),
                static_cast<unsigned long long>(memory.PagefileUsage),
                static_cast<unsigned long long>(memory.WorkingSetSize));
  } else {
    std::printf("private_bytes=n/a\npagefile_bytes=n/a\nworking_set_bytes=n/a\n");
  }
  DWORD handles = 0;
  if (GetProcessHandleCount(process, &handles)) {
    std::printf("handles=%lu\n", static_cast<unsigned long>(handles));
  } else {
    std::printf("handles=n/a\n");
  }
  // GetGuiResources answers 0 where the system does not count (Wine 8 does
  // not): 0 objects for a process with windows and fonts means "not reported".
  const DWORD gdi = GetGuiResources(process, GR_GDIOBJECTS);
  const DWORD user = GetGuiResources(process, GR_USEROBJECTS);
  if (gdi) {
    std::printf("gdi_objects=%lu\n", static_cast<unsigned long>(gdi));
  } else {
    std::printf("gdi_objects=n/a\n");
  }
  if (user) {
    std::printf("user_objects=%lu\n", static_cast<unsigned long>(user));
  } else {
    std::printf("user_objects=n/a\n");
  }
  CloseHandle(process);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) Usage();
  int rc = 2;
  if (std::strcmp(argv[1], "send") == 0 && argc == 7) {
    rc = Send(argv + 2);
  } else if (std::strcmp(argv[1], "settext") == 0 && argc == 4) {
    rc = SetText(argv + 2);
  } else if (std::strcmp(argv[1], "counters") == 0 && argc == 3) {
    rc = Counters(argv + 2);
  } else {
    Usage();
  }
  std::fflush(stdout);
  return rc;
}
