// The end-to-end test driver: a console program that runs beside Quorvane in
// the same Wine prefix and X display and does one thing per invocation. It
// prints what it found on stdout and exits 0, or exits 1 when the thing was not
// found before the time-out, and 2 on bad arguments.
//
// `serve` keeps one driver up for a whole session instead (starting a Wine
// process takes longer than most commands): it reads commands from stdin, one
// a line, and answers each as a run of its own would, followed by an end line
// on both streams (see Serve).
//
// Windows are named by their handle as printed ("0x1a2b"). Waits poll every
// 50 ms against a deadline. Another process's windows are reached only with
// PostMessage or SendMessageTimeout: a plain SendMessage blocks while the
// program sits in a modal loop.
#include <windows.h>
// After windows.h, whose types they use.
#include <commctrl.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "resources/shared_names.h"

namespace {

constexpr UINT kTrayCallback = 0x829A;  // the program's notification-icon message
constexpr UINT kTrayIconId = 1;
constexpr DWORD kPollMs = 50;
constexpr UINT kSendTimeoutMs = 5000;

// Options shared by the commands; each command reads the ones it needs.
struct Options {
  std::vector<std::string> args;  // the positional arguments after the command
  HWND hwnd = nullptr;            // --hwnd: that window only
  std::string cls;
  std::string title;
  bool exact = false;
  bool visibleOnly = false;
  DWORD pid = 0;
  DWORD timeoutMs = 0;
  int expect = -1;
};

// How a command ends early with its exit code: caught where the command was
// started, so that a serving driver goes on with the next one.
struct Ended {
  int rc;
};

[[noreturn]] void Usage(const char* why) {
  std::fprintf(stderr, "driver: %s\n", why);
  throw Ended{2};
}

unsigned long long Number(const std::string& text) {
  char* end = nullptr;
  unsigned long long value = std::strtoull(text.c_str(), &end, 0);
  if (text.empty() || *end != '\0') Usage(("not a number: " + text).c_str());
  return value;
}

HWND Handle(const std::string& text) {
  HWND hwnd = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(Number(text)));
  if (!IsWindow(hwnd)) {
    std::fprintf(stderr, "driver: no window %s\n", text.c_str());
    throw Ended{1};
  }
  return hwnd;
}

std::string ClassOf(HWND hwnd) {
  char buf[256] = "";
  GetClassNameA(hwnd, buf, sizeof buf);
  return buf;
}

std::string TextOf(HWND hwnd) {
  char buf[1024] = "";
  GetWindowTextA(hwnd, buf, sizeof buf);
  return buf;
}

// A control's own text. GetWindowText reads only the text the system keeps
// for a window, which an edit box of another process does not use; asking the
// control itself needs its thread to answer, so it is for idle programs only.
std::string ControlTextOf(HWND hwnd) {
  char buf[1024] = "";
  DWORD_PTR copied = 0;
  if (SendMessageTimeoutA(hwnd, WM_GETTEXT, sizeof buf, reinterpret_cast<LPARAM>(buf),
                          SMTO_ABORTIFHUNG, 2000, &copied)) {
    return std::string(buf, std::min<std::size_t>(copied, sizeof buf - 1));
  }
  return TextOf(hwnd);
}

DWORD PidOf(HWND hwnd) {
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  return pid;
}

std::vector<HWND> TopLevelWindows() {
  std::vector<HWND> out;
  EnumWindows(
      [](HWND hwnd, LPARAM list) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&out));
  return out;
}

std::vector<HWND> ChildWindows(HWND parent) {
  std::vector<HWND> out;
  EnumChildWindows(
      parent,
      [](HWND hwnd, LPARAM list) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&out));
  return out;
}

bool Matches(HWND hwnd, const Options& o) {
  if (o.hwnd && hwnd != o.hwnd) return false;
  if (o.pid && PidOf(hwnd) != o.pid) return false;
  if (o.visibleOnly && !IsWindowVisible(hwnd)) return false;
  if (!o.cls.empty() && ClassOf(hwnd) != o.cls) return false;
  if (!o.title.empty()) {
    const std::string caption = TextOf(hwnd);
    if (o.exact ? caption != o.title : caption.find(o.title) == std::string::npos) return false;
  }
  return true;
}

std::vector<HWND> Matching(const Options& o) {
  std::vector<HWND> out;
  for (HWND hwnd : TopLevelWindows()) {
    if (Matches(hwnd, o)) out.push_back(hwnd);
  }
  return out;
}

// Polls `done` until it holds or the time-out passes; true when it held.
bool PollUntil(DWORD timeoutMs, const std::function<bool()>& done) {
  const DWORD start = GetTickCount();
  for (;;) {
    if (done()) return true;
    if (GetTickCount() - start >= timeoutMs) return false;
    Sleep(kPollMs);
  }
}

std::string Hex(HWND hwnd) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "0x%llx",
                static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(hwnd)));
  return buf;
}

void PrintWindowLine(HWND hwnd) {
  std::printf("%s\t%s\t%d\t%lu\t%s\n", Hex(hwnd).c_str(), ClassOf(hwnd).c_str(),
              IsWindowVisible(hwnd) ? 1 : 0, static_cast<unsigned long>(PidOf(hwnd)),
              TextOf(hwnd).c_str());
}

// Icons shown by Wine's stand-in notification area, which is a top-level
// window of its own when no tray manager runs on the X display.
int TrayIconCount() {
  int count = 0;
  for (HWND tray : TopLevelWindows()) {
    if (ClassOf(tray) != "__winex11_standalone_tray") continue;
    for (HWND icon : ChildWindows(tray)) {
      if (ClassOf(icon) == "__winex11_tray_icon") ++count;
    }
  }
  return count;
}

UINT KeyCode(const std::string& name) {
  static const struct {
    const char* name;
    UINT vk;
  } kNamed[] = {{"escape", VK_ESCAPE}, {"return", VK_RETURN}, {"down", VK_DOWN},
                {"up", VK_UP},         {"left", VK_LEFT},     {"right", VK_RIGHT},
                {"tab", VK_TAB},       {"space", VK_SPACE},   {"f1", VK_F1},
                {"f2", VK_F2},         {"f8", VK_F8},         {"f9", VK_F9}};
  for (const auto& k : kNamed) {
    if (_stricmp(k.name, name.c_str()) == 0) return k.vk;
  }
  if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0]))) {
    return static_cast<UINT>(std::toupper(static_cast<unsigned char>(name[0])));
  }
  return static_cast<UINT>(Number(name));
}

// --- commands ---------------------------------------------------------------

// find: waits for a top-level window matching the filters and prints it.
int Find(const Options& o) {
  std::vector<HWND> found;
  if (!PollUntil(o.timeoutMs, [&] { return !(found = Matching(o)).empty(); })) {
    std::printf("timeout\n");
    return 1;
  }
  PrintWindowLine(found.front());
  return 0;
}

// gone: waits until no top-level window matches the filters.
int Gone(const Options& o) {
  if (!PollUntil(o.timeoutMs, [&] { return Matching(o).empty(); })) {
    for (HWND hwnd : Matching(o)) PrintWindowLine(hwnd);
    return 1;
  }
  return 0;
}

// list: every top-level window that matches (all of them with no filter).
int List(const Options& o) {
  for (HWND hwnd : Matching(o)) PrintWindowLine(hwnd);
  return 0;
}

int Info(const Options& o) {
  if (o.args.size() != 1) Usage("info HWND");
  HWND hwnd = Handle(o.args[0]);
  RECT r{}, c{};
  GetWindowRect(hwnd, &r);
  GetClientRect(hwnd, &c);
  std::printf("hwnd=%s\nclass=%s\ncaption=%s\nvisible=%d\npid=%lu\n", Hex(hwnd).c_str(),
              ClassOf(hwnd).c_str(), TextOf(hwnd).c_str(), IsWindowVisible(hwnd) ? 1 : 0,
              static_cast<unsigned long>(PidOf(hwnd)));
  std::printf("rect=%ld,%ld,%ld,%ld\nclient=%ld,%ld\n", r.left, r.top, r.right, r.bottom,
              c.right - c.left, c.bottom - c.top);
  std::printf("topmost=%d\n", (GetWindowLongA(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) ? 1 : 0);
  std::printf("enabled=%d\n", IsWindowEnabled(hwnd) ? 1 : 0);
  std::printf("owner=%s\n", Hex(GetWindow(hwnd, GW_OWNER)).c_str());
  return 0;
}

// focus: the window with the keyboard focus in the thread of the given
// window, as a child line (handle, class, control ID, visibility, text).
int Focus(const Options& o) {
  if (o.args.size() != 1) Usage("focus HWND");
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(Handle(o.args[0]), nullptr), &info) ||
      !info.hwndFocus) {
    return 1;
  }
  HWND focus = info.hwndFocus;
  std::printf("%s\t%s\t%d\t%d\t%s\n", Hex(focus).c_str(), ClassOf(focus).c_str(),
              GetDlgCtrlID(focus), IsWindowVisible(focus) ? 1 : 0, ControlTextOf(focus).c_str());
  return 0;
}

// active: the active window and the window with the keyboard focus in the
// thread of the given window, and the focused edit box's selection (from
// EM_GETSEL's result, which needs no pointer into this process).
int Active(const Options& o) {
  if (o.args.size() != 1) Usage("active HWND");
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(Handle(o.args[0]), nullptr), &info)) return 1;
  DWORD_PTR selection = 0;
  if (info.hwndFocus && ClassOf(info.hwndFocus) == "Edit") {
    SendMessageTimeoutA(info.hwndFocus, EM_GETSEL, 0, 0, SMTO_ABORTIFHUNG, 2000, &selection);
  }
  std::printf("active=%s\nfocus=%s\nselection=%u,%u\nforeground=%s\n", Hex(info.hwndActive).c_str(),
              Hex(info.hwndFocus).c_str(), static_cast<unsigned>(LOWORD(selection)),
              static_cast<unsigned>(HIWORD(selection)), Hex(GetForegroundWindow()).c_str());
  return 0;
}

// children: every descendant window with its class, control ID, visibility and text.
int Children(const Options& o) {
  if (o.args.size() != 1) Usage("children HWND");
  for (HWND child : ChildWindows(Handle(o.args[0]))) {
    std::printf("%s\t%s\t%d\t%d\t%s\n", Hex(child).c_str(), ClassOf(child).c_str(),
                GetDlgCtrlID(child), IsWindowVisible(child) ? 1 : 0, ControlTextOf(child).c_str());
  }
  return 0;
}

// tray: posts the notification-icon callback with a mouse message in lParam.
int Tray(const Options& o) {
  if (o.args.size() != 2) Usage("tray HWND MOUSEMSG");
  const LPARAM mouse = static_cast<LPARAM>(Number(o.args[1]));
  return PostMessageA(Handle(o.args[0]), kTrayCallback, kTrayIconId, mouse) ? 0 : 1;
}

// trayicons: the number of notification icons, or with --expect N waits for it.
int TrayIcons(const Options& o) {
  int count = TrayIconCount();
  if (o.expect >= 0) {
    PollUntil(o.timeoutMs, [&] { return (count = TrayIconCount()) == o.expect; });
  }
  std::printf("%d\n", count);
  return o.expect < 0 || count == o.expect ? 0 : 1;
}

// boxtext: the text of a message box (its static control has ID 0xFFFF).
// A box whose template is visible shows before its controls are made: waits
// up to the time-out (2 s by default) for the text.
int BoxText(const Options& o) {
  if (o.args.size() != 1) Usage("boxtext HWND");
  HWND box = Handle(o.args[0]);
  HWND text = nullptr;
  PollUntil(o.timeoutMs ? o.timeoutMs : 2000, [&] { return (text = GetDlgItem(box, 0xFFFF)); });
  if (!text) {
    std::printf("no text\n");
    return 1;
  }
  std::printf("%s\n", TextOf(text).c_str());
  return 0;
}

// Posts BM_CLICK: a click that runs a command (and perhaps a modal box) must
// not hold the driver up, and a box's own modal loop dispatches it as well.
int ClickButton(HWND button) {
  return button && PostMessageA(button, BM_CLICK, 0, 0) ? 0 : 1;
}

// press: clicks a dialog's button by ID (1 OK, 2 Cancel, 6 Yes, 7 No).
int Press(const Options& o) {
  if (o.args.size() != 2) Usage("press HWND ID");
  return ClickButton(GetDlgItem(Handle(o.args[0]), static_cast<int>(Number(o.args[1]))));
}

// click: clicks the given button window.
int Click(const Options& o) {
  if (o.args.size() != 1) Usage("click HWND");
  return ClickButton(Handle(o.args[0]));
}

// lclick: a left click in the middle of a window.
int LeftClick(const Options& o) {
  if (o.args.size() != 1) Usage("lclick HWND");
  HWND hwnd = Handle(o.args[0]);
  RECT box;
  GetClientRect(hwnd, &box);
  const LPARAM at = MAKELPARAM((box.right - box.left) / 2, (box.bottom - box.top) / 2);
  if (!PostMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at)) return 1;
  return PostMessageA(hwnd, WM_LBUTTONUP, 0, at) ? 0 : 1;
}

// clickat: a left click where the mouse would land at a point of a window's
// client area: the window that the system's hit test finds there (a static
// control without SS_NOTIFY lets the click through to what lies beneath)
// gets it, at that point of its own. Prints the window hit.
int ClickAt(const Options& o) {
  if (o.args.size() != 3) Usage("clickat HWND X Y");
  POINT at{static_cast<LONG>(Number(o.args[1])), static_cast<LONG>(Number(o.args[2]))};
  ClientToScreen(Handle(o.args[0]), &at);
  HWND hit = WindowFromPoint(at);
  if (!hit) return 1;
  ScreenToClient(hit, &at);
  std::printf("%s\t%s\t%s\n", Hex(hit).c_str(), ClassOf(hit).c_str(), ControlTextOf(hit).c_str());
  const LPARAM where = MAKELPARAM(at.x, at.y);
  if (!PostMessageA(hit, WM_LBUTTONDOWN, MK_LBUTTON, where)) return 1;
  return PostMessageA(hit, WM_LBUTTONUP, 0, where) ? 0 : 1;
}

// ping: whether the window's thread answers a message within the time-out.
int Ping(const Options& o) {
  if (o.args.size() != 1) Usage("ping HWND");
  DWORD_PTR ignored = 0;
  const UINT timeout = o.timeoutMs ? o.timeoutMs : kSendTimeoutMs;
  return SendMessageTimeoutA(Handle(o.args[0]), WM_NULL, 0, 0, SMTO_ABORTIFHUNG, timeout, &ignored)
             ? 0
             : 1;
}

// key: posts a key press (WM_KEYDOWN, WM_KEYUP) to a window; char posts
// WM_CHAR with the character instead, altchar WM_SYSCHAR as Alt plus the
// character makes it.
int Key(const Options& o, UINT charMessage) {
  if (o.args.size() != 2) Usage("key HWND KEY");
  HWND hwnd = Handle(o.args[0]);
  if (charMessage) {
    constexpr LPARAM kAltHeld = 1 << 29;
    const LPARAM flags = charMessage == WM_SYSCHAR ? kAltHeld | 1 : 1;
    return PostMessageA(hwnd, charMessage, static_cast<unsigned char>(o.args[1][0]), flags) ? 0 : 1;
  }
  const UINT vk = KeyCode(o.args[1]);
  const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyA(vk, 0)) << 16;
  if (!PostMessageA(hwnd, WM_KEYDOWN, vk, scan | 1)) return 1;
  PostMessageA(hwnd, WM_KEYUP, vk, scan | 1 | (1u << 30) | (1u << 31));
  return 0;
}

// endsession: what Windows does at log-off to each top-level window of a
// process: WM_QUERYENDSESSION to all, then WM_ENDSESSION(TRUE) when all agreed.
int EndSession(const Options& o) {
  if (!o.pid) Usage("endsession --pid PID");
  Options all;
  all.pid = o.pid;
  const std::vector<HWND> windows = Matching(all);
  if (windows.empty()) return 1;
  bool agreed = true;
  for (HWND hwnd : windows) {
    DWORD_PTR answer = 0;
    LRESULT sent = SendMessageTimeoutA(hwnd, WM_QUERYENDSESSION, 0, 0, SMTO_ABORTIFHUNG,
                                       kSendTimeoutMs, &answer);
    std::printf("query\t%s\t%s\t%s\n", Hex(hwnd).c_str(), ClassOf(hwnd).c_str(),
                sent ? (answer ? "yes" : "no") : "no-answer");
    if (sent && !answer) agreed = false;
  }
  if (!agreed) return 1;
  for (HWND hwnd : windows) {
    if (!IsWindow(hwnd)) continue;
    DWORD_PTR ignored = 0;
    LRESULT sent = SendMessageTimeoutA(hwnd, WM_ENDSESSION, TRUE, 0, SMTO_ABORTIFHUNG,
                                       kSendTimeoutMs, &ignored);
    std::printf("end\t%s\t%s\n", Hex(hwnd).c_str(), sent ? "done" : "no-answer");
  }
  return 0;
}

// The program's registered request messages: a request by number (1 show,
// 2 end), and the show request of its own, the one it lets through the
// message filter.
const char kCommandMessageName[] = QV_COMMAND_MESSAGE;
const char kShowMessageName[] = QV_SHOW_MESSAGE;
// The single-copy mutex of the session.
const char kSessionMutexName[] = "Local\\" QV_RUNNING_MUTEX;

int SendRequest(const Options& o, const char* name, WPARAM number) {
  const UINT message = RegisterWindowMessageA(name);
  DWORD_PTR answer = 0;
  if (!SendMessageTimeoutA(Handle(o.args[0]), message, number, 0, SMTO_ABORTIFHUNG,
                           o.timeoutMs ? o.timeoutMs : kSendTimeoutMs, &answer)) {
    std::printf("no-answer\n");
    return 1;
  }
  std::printf("%llu\n", static_cast<unsigned long long>(answer));
  return 0;
}

// command: sends the program's request message ("Quorvane.Command") with the
// request number in wParam to a window and prints its answer (1: a request it
// took, 0: none of its requests); exits 1 when the window did not answer
// within the time-out (5 s by default).
int Command(const Options& o) {
  if (o.args.size() != 2) Usage("command HWND NUMBER");
  return SendRequest(o, kCommandMessageName, static_cast<WPARAM>(Number(o.args[1])));
}

// show: sends the show message ("Quorvane.Show") to a window and prints its
// answer as command does.
int Show(const Options& o) {
  if (o.args.size() != 1) Usage("show HWND");
  return SendRequest(o, kShowMessageName, 0);
}

// settext: replaces a control's whole text, as pasting over a selection of all
// of it does; the control reports the change to its window as typing would.
// The change may run a handler that opens a modal box, so the driver waits
// for the answer only up to the time-out (2 s by default) and goes on.
int SetText(const Options& o) {
  if (o.args.size() != 2) Usage("settext HWND TEXT");
  DWORD_PTR ignored = 0;
  const bool answered =
      SendMessageTimeoutA(Handle(o.args[0]), WM_SETTEXT, 0,
                          reinterpret_cast<LPARAM>(o.args[1].c_str()), SMTO_NORMAL,
                          o.timeoutMs ? o.timeoutMs : 2000, &ignored) != 0;
  std::printf("%s\n", answered ? "done" : "pending");
  return 0;
}

// contextmenu: posts what a right-click on a window ends with: WM_CONTEXTMENU
// for the window itself at its centre, in screen coordinates.
int ContextMenu(const Options& o) {
  if (o.args.size() != 1) Usage("contextmenu HWND");
  HWND hwnd = Handle(o.args[0]);
  RECT r{};
  GetWindowRect(hwnd, &r);
  const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  return PostMessageA(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), at) ? 0 : 1;
}

// A 32-bit top-down picture of w x h pixels that the driver can read.
class Picture {
 public:
  Picture(HDC like, int w, int h) : w_(w), h_(h), dc_(CreateCompatibleDC(like)) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(dc_, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    bits_ = static_cast<DWORD*>(bits);
    old_ = SelectObject(dc_, bitmap_);
  }
  ~Picture() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  HDC dc() const { return dc_; }
  bool ok() const { return bits_ != nullptr; }
  DWORD at(int x, int y) const { return bits_[y * w_ + x] & 0xFFFFFF; }
  void Fill(DWORD colour) { std::fill(bits_, bits_ + w_ * h_, colour); }
  int DifferingPixels(const Picture& other) const {
    int count = 0;
    for (int i = 0; i < w_ * h_; ++i) count += (bits_[i] & 0xFFFFFF) != (other.bits_[i] & 0xFFFFFF);
    return count;
  }

 private:
  int w_, h_;
  HDC dc_;
  HBITMAP bitmap_ = nullptr;
  DWORD* bits_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

// boxicon: which standard icon a message box shows: error, warning,
// information or question; "none" when it has no icon. The box belongs to
// another process, whose icon handle means nothing here, so the icon's pixels
// on the screen are compared with each standard icon drawn here on the same
// background. Waits up to the time-out (2 s by default) for an exact match,
// for a box that is not painted yet; then prints "unknown" with the nearest.
int BoxIcon(const Options& o) {
  if (o.args.size() != 1) Usage("boxicon HWND");
  HWND box = Handle(o.args[0]);
  HWND icon = nullptr;
  for (HWND child : ChildWindows(box)) {
    if (ClassOf(child) == "Static" && (GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
      icon = child;
    }
  }
  if (!icon) {
    std::printf("none\n");
    return 0;
  }
  static const struct {
    const char* name;
    LPCSTR id;
  } kIcons[] = {{"error", IDI_HAND},
                {"warning", IDI_EXCLAMATION},
                {"information", IDI_ASTERISK},
                {"question", IDI_QUESTION}};
  std::string answer;
  PollUntil(o.timeoutMs ? o.timeoutMs : 2000, [&] {
    RECT r{};
    GetWindowRect(icon, &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0) return false;
    HDC screen = GetDC(nullptr);
    Picture shown(screen, w, h), drawn(screen, w, h);
    bool match = false;
    if (shown.ok() && drawn.ok() &&
        BitBlt(shown.dc(), 0, 0, w, h, screen, r.left, r.top, SRCCOPY)) {
      int nearest = w * h + 1;
      for (const auto& candidate : kIcons) {
        drawn.Fill(shown.at(0, 0));
        DrawIconEx(drawn.dc(), 0, 0, LoadIconA(nullptr, candidate.id), w, h, 0, nullptr, DI_NORMAL);
        const int differing = shown.DifferingPixels(drawn);
        if (differing == 0) {
          answer = candidate.name;
          match = true;
          break;
        }
        if (differing < nearest) {
          nearest = differing;
          answer = std::string("unknown (nearest ") + candidate.name + ", " +
                   std::to_string(differing) + " of " + std::to_string(w * h) + " pixels differ)";
        }
      }
    }
    ReleaseDC(nullptr, screen);
    return match;
  });
  std::printf("%s\n", answer.c_str());
  return 0;
}

// mem: the machine's memory figures, in bytes and in kB.
int Mem() {
  MEMORYSTATUSEX ex{};
  ex.dwLength = sizeof ex;
  if (!GlobalMemoryStatusEx(&ex)) return 1;
  std::printf("load=%lu\n", static_cast<unsigned long>(ex.dwMemoryLoad));
  const struct {
    const char* name;
    DWORDLONG value;
  } figures[] = {{"totalPhys", ex.ullTotalPhys},
                 {"availPhys", ex.ullAvailPhys},
                 {"totalPageFile", ex.ullTotalPageFile},
                 {"availPageFile", ex.ullAvailPageFile}};
  for (const auto& f : figures) {
    std::printf("%s=%llu\n%sKb=%llu\n", f.name, static_cast<unsigned long long>(f.value), f.name,
                static_cast<unsigned long long>(f.value >> 10));
  }
  return 0;
}

DWORD FindProcess(const std::string& exeName) {
  HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snap == INVALID_HANDLE_VALUE) return 0;
  DWORD pid = 0;
  PROCESSENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL ok = Process32First(snap, &entry); ok && !pid; ok = Process32Next(snap, &entry)) {
    if (_stricmp(entry.szExeFile, exeName.c_str()) == 0) pid = entry.th32ProcessID;
  }
  CloseHandle(snap);
  return pid;
}

// Every process now: ID -> (parent ID, executable name).
std::map<DWORD, std::pair<DWORD, std::string>> Processes() {
  std::map<DWORD, std::pair<DWORD, std::string>> all;
  HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snap == INVALID_HANDLE_VALUE) return all;
  PROCESSENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL ok = Process32First(snap, &entry); ok; ok = Process32Next(snap, &entry)) {
    all[entry.th32ProcessID] = {entry.th32ParentProcessID, entry.szExeFile};
  }
  CloseHandle(snap);
  return all;
}

// parent EXENAME [--new]: says "watching", then waits for a process with the
// given executable name (with --new, one that did not run when the wait
// began, that is before "watching") and prints its ID,
// its parent's ID and the parent's executable name. A parent that starts it
// and ends at once (a shell's helper) is named all the same when the wait saw
// it run: every process seen while waiting is remembered.
int Parent(const Options& o) {
  if (o.args.empty() || o.args.size() > 2 || (o.args.size() == 2 && o.args[1] != "--new")) {
    Usage("parent EXENAME [--new]");
  }
  const bool onlyNew = o.args.size() == 2;
  const auto before = Processes();
  // A caller that starts the process after this line knows it counts as new.
  std::printf("watching\n");
  std::fflush(stdout);
  std::map<DWORD, std::string> seen;
  DWORD pid = 0, parent = 0;
  const bool found = PollUntil(o.timeoutMs, [&] {
    for (const auto& [id, process] : Processes()) {
      seen[id] = process.second;
      if (_stricmp(process.second.c_str(), o.args[0].c_str()) == 0 &&
          !(onlyNew && before.count(id))) {
        pid = id;
        parent = process.first;
      }
    }
    return pid != 0;
  });
  if (!found) return 1;
  std::printf("pid=%lu\nparent=%lu\nparentname=%s\n", static_cast<unsigned long>(pid),
              static_cast<unsigned long>(parent), seen.count(parent) ? seen[parent].c_str() : "");
  return 0;
}

// pid: waits for a process with the given executable name and prints its ID.
int Pid(const Options& o) {
  if (o.args.size() != 1) Usage("pid EXENAME");
  DWORD pid = 0;
  if (!PollUntil(o.timeoutMs, [&] { return (pid = FindProcess(o.args[0])) != 0; })) return 1;
  std::printf("%lu\n", static_cast<unsigned long>(pid));
  return 0;
}

// nopid: waits until no process has the given executable name (an
// uninstaller's copy of itself, say, that works on after its starter ended).
int NoPid(const Options& o) {
  if (o.args.size() != 1) Usage("nopid EXENAME");
  return PollUntil(o.timeoutMs, [&] { return FindProcess(o.args[0]) == 0; }) ? 0 : 1;
}

// The width and height of a text drawn with a font on the screen, as a
// static control draws it (no prefix characters).
SIZE TextExtent(const LOGFONTA& logFont, const std::string& text) {
  SIZE size{0, 0};
  HFONT font = CreateFontIndirectA(&logFont);
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  DeleteObject(font);
  return size;
}

// A font as a program asks for it: face, character height in pixels (a
// negative lfHeight), normal or bold.
LOGFONTA RequestedFont(const std::string& face, int height, bool bold) {
  LOGFONTA lf{};
  lf.lfHeight = -height;
  lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
  lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  lf.lfQuality = DEFAULT_QUALITY;
  lf.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
  std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", face.c_str());
  return lf;
}

// textwidth FACE HEIGHT BOLD TEXT: the extent of TEXT in that font, and the
// face and cell height that the font mapper chose for it.
int TextWidth(const Options& o) {
  if (o.args.size() != 4) Usage("textwidth FACE HEIGHT BOLD TEXT");
  const LOGFONTA lf =
      RequestedFont(o.args[0], static_cast<int>(Number(o.args[1])), Number(o.args[2]) != 0);
  const SIZE size = TextExtent(lf, o.args[3]);
  HFONT font = CreateFontIndirectA(&lf);
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  char face[LF_FACESIZE] = "";
  GetTextFaceA(dc, sizeof face, face);
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  DeleteObject(font);
  std::printf("width=%ld\nheight=%ld\nface=%s\ncell=%ld\nweight=%ld\ntruetype=%d\n", size.cx,
              size.cy, face, tm.tmHeight, tm.tmWeight,
              (tm.tmPitchAndFamily & TMPF_TRUETYPE) ? 1 : 0);
  return 0;
}

// layout HWND [FACE:HEIGHT:BOLD ...]: every descendant window with its
// rectangle in HWND's client area and the width of its text: in the window's
// own font when its description can be read (WM_GETFONT, then GetObject,
// which fails for another process's font under Wine; -1 then), and in each
// font named on the command line. Tab-separated: hwnd, class, visible, left,
// top, right, bottom, own-font width, the named fonts' widths joined by
// commas, text.
int Layout(const Options& o) {
  if (o.args.empty()) Usage("layout HWND [FACE:HEIGHT:BOLD ...]");
  HWND top = Handle(o.args[0]);
  std::vector<LOGFONTA> named;
  for (std::size_t i = 1; i < o.args.size(); ++i) {
    const std::string& font = o.args[i];
    const std::size_t second = font.rfind(':');
    const std::size_t first = second == std::string::npos ? second : font.rfind(':', second - 1);
    if (first == std::string::npos) Usage(("not FACE:HEIGHT:BOLD: " + font).c_str());
    named.push_back(RequestedFont(
        font.substr(0, first), static_cast<int>(Number(font.substr(first + 1, second - first - 1))),
        Number(font.substr(second + 1)) != 0));
  }
  for (HWND child : ChildWindows(top)) {
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, top, reinterpret_cast<POINT*>(&r), 2);
    const std::string text = ControlTextOf(child);
    long own = -1;
    DWORD_PTR font = 0;
    LOGFONTA lf{};
    if (SendMessageTimeoutA(child, WM_GETFONT, 0, 0, SMTO_ABORTIFHUNG, 2000, &font) && font &&
        GetObjectA(reinterpret_cast<HGDIOBJ>(font), sizeof lf, &lf) == sizeof lf) {
      own = TextExtent(lf, text).cx;
    }
    std::string widths;
    for (const LOGFONTA& f : named) {
      if (!widths.empty()) widths += ",";
      widths += std::to_string(TextExtent(f, text).cx);
    }
    std::printf("%s\t%s\t%d\t%ld\t%ld\t%ld\t%ld\t%ld\t%s\t%s\n", Hex(child).c_str(),
                ClassOf(child).c_str(), IsWindowVisible(child) ? 1 : 0, r.left, r.top, r.right,
                r.bottom, own, widths.c_str(), text.c_str());
  }
  return 0;
}

// decoy [--answer N] [--recreate] [--claim] [--old]: a window of another
// program that takes the name of Quorvane's utility window (class
// "QuorvaneApp"). It prints "ready HWND", then "request N" for each
// "Quorvane.Command" it receives, answering N (1 by default); with --recreate
// it then makes itself anew, as a window that a request cannot get rid of.
// It prints "show" for each "Quorvane.Show" and answers it as the others,
// or with --old leaves it to the system (0), as a copy of an older version
// that does not know it. With --claim it first takes the session's
// single-copy mutex, as a running copy holds it. It ends at WM_CLOSE (see
// close) or after the time-out, printing "requests N".
struct Decoy {
  UINT message = 0;
  UINT showMessage = 0;
  LRESULT answer = 1;
  bool recreate = false;
  bool old = false;
  int requests = 0;
  HWND window = nullptr;
};
Decoy decoy;
constexpr UINT kRecreate = WM_APP + 1;

HWND MakeDecoyWindow() {
  return CreateWindowExA(0, QV_APP_WINDOW_CLASS, "", WS_POPUP, -32000, -32000, 1, 1, nullptr, nullptr,
                         GetModuleHandleA(nullptr), nullptr);
}

LRESULT CALLBACK DecoyProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == decoy.showMessage && decoy.showMessage != 0) {
    std::printf("show\n");
    std::fflush(stdout);
    if (!decoy.old) return decoy.answer;
  }
  if (msg == decoy.message && decoy.message != 0) {
    ++decoy.requests;
    std::printf("request %llu\n", static_cast<unsigned long long>(wParam));
    std::fflush(stdout);
    if (decoy.recreate) PostMessageA(hwnd, kRecreate, 0, 0);
    return decoy.answer;
  }
  switch (msg) {
    case kRecreate:
      decoy.window = MakeDecoyWindow();
      DestroyWindow(hwnd);
      return 0;
    case WM_CLOSE:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

int DecoyCommand(const Options& o) {
  for (std::size_t i = 0; i < o.args.size(); ++i) {
    if (o.args[i] == "--recreate") {
      decoy.recreate = true;
    } else if (o.args[i] == "--answer" && i + 1 < o.args.size()) {
      decoy.answer = static_cast<LRESULT>(Number(o.args[++i]));
    } else if (o.args[i] == "--old") {
      decoy.old = true;
    } else if (o.args[i] == "--claim") {
      // Held until the process ends.
      HANDLE mutex = CreateMutexA(nullptr, FALSE, kSessionMutexName);
      if (!mutex || WaitForSingleObject(mutex, 0) != WAIT_OBJECT_0) return 1;
    } else {
      Usage("decoy [--answer N] [--recreate] [--claim] [--old] [--timeout MS]");
    }
  }
  decoy.message = RegisterWindowMessageA(kCommandMessageName);
  decoy.showMessage = RegisterWindowMessageA(kShowMessageName);
  WNDCLASSA wc{};
  wc.lpfnWndProc = DecoyProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = QV_APP_WINDOW_CLASS;
  if (!RegisterClassA(&wc) || !(decoy.window = MakeDecoyWindow())) return 1;
  std::printf("ready %s\n", Hex(decoy.window).c_str());
  std::fflush(stdout);
  const UINT_PTR timer = o.timeoutMs ? SetTimer(nullptr, 0, o.timeoutMs, nullptr) : 0;
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == WM_TIMER && msg.hwnd == nullptr && msg.wParam == timer) break;
    DispatchMessageA(&msg);
  }
  std::printf("requests %d\n", decoy.requests);
  return 0;
}

// message NAME: the number of a registered window message (the same in
// every process of the session).
int Message(const Options& o) {
  if (o.args.size() != 1) Usage("message NAME");
  const UINT message = RegisterWindowMessageA(o.args[0].c_str());
  if (!message) return 1;
  std::printf("%u\n", message);
  return 0;
}

// close: posts WM_CLOSE to a window.
int Close(const Options& o) {
  if (o.args.size() != 1) Usage("close HWND");
  return PostMessageA(Handle(o.args[0]), WM_CLOSE, 0, 0) ? 0 : 1;
}

// shortpath PATH: the short (8.3) form of an existing path.
int ShortPath(const Options& o) {
  if (o.args.size() != 1) Usage("shortpath PATH");
  char buf[MAX_PATH] = "";
  const DWORD length = GetShortPathNameA(o.args[0].c_str(), buf, sizeof buf);
  if (length == 0 || length >= sizeof buf) return 1;
  std::printf("%s\n", buf);
  return 0;
}

// run COMMANDLINE: starts a program with this command line exactly as it is
// written (as Add/Remove Programs or a deployment tool runs an entry's
// command, which a shell would split and quote anew), waits for it to end
// and prints "exit=N".
int Run(const Options& o) {
  if (o.args.size() != 1) Usage("run COMMANDLINE");
  std::string line = o.args[0];
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    std::fprintf(stderr, "driver: cannot start %s (error %lu)\n", line.c_str(),
                 static_cast<unsigned long>(GetLastError()));
    return 1;
  }
  CloseHandle(process.hThread);
  const DWORD waited = WaitForSingleObject(process.hProcess, o.timeoutMs ? o.timeoutMs : INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hProcess);
  if (waited != WAIT_OBJECT_0) return 1;
  std::printf("exit=%lu\n", static_cast<unsigned long>(code));
  return 0;
}

// hold PATH [--share-write] [--share-delete | --share-nothing]: opens an
// existing file as a reader that does not share deletion (a rename or delete
// of it fails, as with any program that keeps a file open); --share-write lets
// others write it, --share-delete lets them rename it and delete it, and
// --share-nothing lets nobody else open it at all, not even to read it (a
// copy of it fails too). Wine then keeps a deleted
// file under its name until the reader lets go (Windows did so too before
// Windows 10), so such a file can be renamed but stays where a delete should
// have removed it: as the file of a program that runs does on Windows, which
// Wine does not let anyone rename. Prints "holding", then keeps it open until
// its standard input ends.
int Hold(const Options& o) {
  DWORD share = FILE_SHARE_READ;
  for (std::size_t i = 1; i < o.args.size(); ++i) {
    if (o.args[i] == "--share-write") {
      share |= FILE_SHARE_WRITE;
    } else if (o.args[i] == "--share-delete") {
      share |= FILE_SHARE_DELETE;
    } else if (o.args[i] == "--share-nothing" && o.args.size() == 2) {
      share = 0;
    } else {
      Usage("hold PATH [--share-write] [--share-delete | --share-nothing]");
    }
  }
  if (o.args.empty()) Usage("hold PATH [--share-write] [--share-delete | --share-nothing]");
  HANDLE file = CreateFileA(o.args[0].c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "driver: cannot open %s (error %lu)\n", o.args[0].c_str(),
                 static_cast<unsigned long>(GetLastError()));
    return 1;
  }
  std::printf("holding\n");
  std::fflush(stdout);
  char buf[64];
  DWORD got = 0;
  while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buf, sizeof buf, &got, nullptr) && got > 0) {
  }
  CloseHandle(file);
  return 0;
}

// Memory in another process, for the messages whose lParam points to a
// structure: Wine hands a pointer in such a message across processes
// unchanged when it does not know the message (WM_DPICHANGED), and the tab
// control's messages need their structure where the control can read it.
class RemoteMemory {
 public:
  RemoteMemory(HWND window, SIZE_T size) : size_(size) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE |
                               PROCESS_QUERY_INFORMATION,
                           FALSE, pid);
    if (process_) {
      at_ = VirtualAllocEx(process_, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    }
  }
  ~RemoteMemory() {
    if (at_) VirtualFreeEx(process_, at_, 0, MEM_RELEASE);
    if (process_) CloseHandle(process_);
  }
  RemoteMemory(const RemoteMemory&) = delete;
  RemoteMemory& operator=(const RemoteMemory&) = delete;

  bool ok() const { return at_ != nullptr; }
  // The address as the other process sees it.
  ULONG_PTR address(SIZE_T offset = 0) const { return reinterpret_cast<ULONG_PTR>(at_) + offset; }
  bool Write(const void* data, SIZE_T size, SIZE_T offset = 0) const {
    return size + offset <= size_ &&
           WriteProcessMemory(process_, reinterpret_cast<void*>(address(offset)), data, size,
                              nullptr);
  }
  bool Read(void* data, SIZE_T size, SIZE_T offset = 0) const {
    return size + offset <= size_ &&
           ReadProcessMemory(process_, reinterpret_cast<void*>(address(offset)), data, size,
                             nullptr);
  }
  // A 32-bit program (under WoW64), whose structures hold 4-byte pointers.
  bool Is32Bit() const {
    BOOL wow = FALSE;
    return IsWow64Process(process_, &wow) && wow;
  }

 private:
  HANDLE process_ = nullptr;
  void* at_ = nullptr;
  SIZE_T size_;
};

// dpichanged HWND DPI [LEFT TOP RIGHT BOTTOM]: sends WM_DPICHANGED with the
// new DPI, as Windows does when a window moves to a screen of another DPI,
// with the suggested window rectangle placed in the program's memory (none
// without one: lParam 0).
int DpiChanged(const Options& o) {
  if (o.args.size() != 2 && o.args.size() != 6) Usage("dpichanged HWND DPI [L T R B]");
  HWND hwnd = Handle(o.args[0]);
  const WORD dpi = static_cast<WORD>(Number(o.args[1]));
  RemoteMemory memory(hwnd, sizeof(RECT));
  LPARAM suggested = 0;
  if (o.args.size() == 6) {
    const RECT r{static_cast<LONG>(std::atol(o.args[2].c_str())),
                 static_cast<LONG>(std::atol(o.args[3].c_str())),
                 static_cast<LONG>(std::atol(o.args[4].c_str())),
                 static_cast<LONG>(std::atol(o.args[5].c_str()))};
    if (!memory.ok() || !memory.Write(&r, sizeof r)) {
      std::printf("no memory in the program for the rectangle\n");
      return 1;
    }
    suggested = static_cast<LPARAM>(memory.address());
  }
  constexpr UINT kDpiChanged = 0x02E0;
  DWORD_PTR ignored = 0;
  return SendMessageTimeoutA(hwnd, kDpiChanged, MAKEWPARAM(dpi, dpi), suggested, SMTO_ABORTIFHUNG,
                             o.timeoutMs ? o.timeoutMs : kSendTimeoutMs, &ignored)
             ? 0
             : 1;
}

// dpiscaledsize HWND DPI: sends WM_GETDPISCALEDSIZE for the new DPI, as
// Windows asks a window before it moves it to a screen of that DPI, with the
// SIZE in the program's memory (holding the window's present size). Prints
// the answer (1 when the window set its own size), the size it holds then,
// and the frame that the window's styles add at that DPI
// (AdjustWindowRectExForDpi): "ANSWER WIDTH HEIGHT FRAMEWIDTH FRAMEHEIGHT".
int DpiScaledSize(const Options& o) {
  if (o.args.size() != 2) Usage("dpiscaledsize HWND DPI");
  HWND hwnd = Handle(o.args[0]);
  const UINT dpi = static_cast<UINT>(Number(o.args[1]));
  RECT window{};
  GetWindowRect(hwnd, &window);
  SIZE size{window.right - window.left, window.bottom - window.top};
  RemoteMemory memory(hwnd, sizeof size);
  if (!memory.ok() || !memory.Write(&size, sizeof size)) {
    std::printf("no memory in the program for the size\n");
    return 1;
  }
  constexpr UINT kGetDpiScaledSize = 0x02E4;
  DWORD_PTR answer = 0;
  if (!SendMessageTimeoutA(hwnd, kGetDpiScaledSize, dpi, static_cast<LPARAM>(memory.address()),
                           SMTO_ABORTIFHUNG, o.timeoutMs ? o.timeoutMs : kSendTimeoutMs,
                           &answer) ||
      !memory.Read(&size, sizeof size)) {
    return 1;
  }
  using AdjustForDpiFn = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
  const auto adjust = reinterpret_cast<AdjustForDpiFn>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleA("user32.dll"), "AdjustWindowRectExForDpi")));
  RECT frame{0, 0, 0, 0};
  if (!adjust || !adjust(&frame, static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)), FALSE,
                         static_cast<DWORD>(GetWindowLongA(hwnd, GWL_EXSTYLE)), dpi)) {
    std::printf("no AdjustWindowRectExForDpi\n");
    return 1;
  }
  std::printf("%d %ld %ld %ld %ld\n", answer ? 1 : 0, static_cast<long>(size.cx),
              static_cast<long>(size.cy), static_cast<long>(frame.right - frame.left),
              static_cast<long>(frame.bottom - frame.top));
  return 0;
}

// The texts of a tab control's tabs and their rectangles, read through the
// program's memory; the item structure has the program's pointer size. None
// when that memory cannot be reached: the 32-bit program run through QEMU
// here does not see what is written into it from outside.
struct Tab {
  RECT rect;
  std::string text;
};

std::vector<Tab> TabsOf(HWND tabs) {
  std::vector<Tab> out;
  DWORD_PTR count = 0;
  SendMessageTimeoutA(tabs, TCM_GETITEMCOUNT, 0, 0, SMTO_ABORTIFHUNG, 2000, &count);
  constexpr SIZE_T kItem = 64, kText = 256;
  RemoteMemory memory(tabs, kItem + kText);
  if (!memory.ok()) return out;
  const bool narrow = memory.Is32Bit();
  for (DWORD_PTR i = 0; i < count; ++i) {
    Tab tab{};
    DWORD_PTR done = 0;
    SendMessageTimeoutA(tabs, TCM_GETITEMRECT, i, static_cast<LPARAM>(memory.address()),
                        SMTO_ABORTIFHUNG, 2000, &done);
    memory.Read(&tab.rect, sizeof tab.rect);
    // mask, state, state mask, then the text's pointer and length.
    unsigned char item[kItem] = {};
    const UINT mask = TCIF_TEXT;
    std::memcpy(item, &mask, sizeof mask);
    const ULONG_PTR text = memory.address(kItem);
    const int length = static_cast<int>(kText);
    if (narrow) {
      const DWORD text32 = static_cast<DWORD>(text);
      std::memcpy(item + 12, &text32, 4);
      std::memcpy(item + 16, &length, 4);
    } else {
      std::memcpy(item + 16, &text, 8);
      std::memcpy(item + 24, &length, 4);
    }
    char buffer[kText] = "";
    memory.Write(item, kItem);
    memory.Write(buffer, kText, kItem);
    SendMessageTimeoutA(tabs, TCM_GETITEMA, i, static_cast<LPARAM>(memory.address()),
                        SMTO_ABORTIFHUNG, 2000, &done);
    memory.Read(buffer, kText, kItem);
    buffer[kText - 1] = '\0';
    tab.text = buffer;
    if (tab.rect.right <= tab.rect.left || tab.text.empty()) return {};
    out.push_back(tab);
  }
  return out;
}

// A text as a control draws it: an access key's "&" takes no room, "&&"
// shows one ampersand.
std::string Shown(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

// The width of a text in a font and the font's cell height; with
// `wrapWidth`, the text broken into lines of that width as a wrapping static
// breaks it: its widest line and the height of all of them.
SIZE Measure(const LOGFONTA& logFont, const std::string& text, int wrapWidth) {
  SIZE size{0, 0};
  HFONT font = CreateFontIndirectA(&logFont);
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  if (wrapWidth > 0) {
    RECT box{0, 0, wrapWidth, 0};
    DrawTextA(dc, text.c_str(), -1, &box, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    size = SIZE{box.right, box.bottom};
  } else {
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    size.cy = tm.tmHeight;
  }
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  DeleteObject(font);
  return size;
}

// textfit HWND [--glyph N] FACE:HEIGHT:BOLD[:UNDERLINE] ...: every visible
// text of a window's controls (statics, push buttons, check boxes, radio
// buttons, group boxes' captions, tabs) with the room its control leaves
// it, and its width and height in each font named. The room is the
// control's client rectangle less what the control draws besides the text:
// a button's edges (and a picture of N pixels, with its gap, on a drawn
// button), a check box's or radio button's box, a group box's frame, a tab's
// margins. Tab-separated: hwnd, kind, left, top, right, bottom (in HWND's
// client area), room width, room height, widths joined by commas, heights
// joined by commas, text. A word-wrapping static's sizes are those of its
// text broken into lines of its width. The fonts are named because the
// driver cannot learn another process's font under Wine (WM_GETFONT answers
// nothing across processes there); which one a control has is for the
// caller to find out, from the labels, which are as large as their text.
int TextFit(const Options& o) {
  if (o.args.empty()) Usage("textfit HWND [--glyph N] FONT...");
  HWND top = Handle(o.args[0]);
  std::vector<LOGFONTA> fonts;
  int glyph = 0;
  for (std::size_t i = 1; i < o.args.size(); ++i) {
    const std::string& a = o.args[i];
    if (a == "--glyph" && i + 1 < o.args.size()) {
      glyph = static_cast<int>(Number(o.args[++i]));
      continue;
    }
    // FACE:HEIGHT:BOLD[:UNDERLINE]
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (std::size_t at; (at = a.find(':', from)) != std::string::npos; from = at + 1) {
      parts.push_back(a.substr(from, at - from));
    }
    parts.push_back(a.substr(from));
    if (parts.size() < 3) Usage(("not FACE:HEIGHT:BOLD[:UNDERLINE]: " + a).c_str());
    LOGFONTA lf = RequestedFont(parts[0], static_cast<int>(Number(parts[1])), Number(parts[2]) != 0);
    lf.lfUnderline = parts.size() > 3 && Number(parts[3]) != 0;
    fonts.push_back(lf);
  }
  const int edge = GetSystemMetrics(SM_CXEDGE);
  const int box = GetSystemMetrics(SM_CXMENUCHECK);
  const int dpi = GetDeviceCaps(GetDC(nullptr), LOGPIXELSY);
  auto scaled = [dpi](int design) { return (design * dpi + 48) / 96; };

  // `shown`: the text as drawn (access keys taken out, unless a static shows
  // its ampersands).
  auto print = [&](HWND hwnd, const char* kind, RECT r, int roomWidth, int roomHeight,
                   const std::string& text, const std::string& shown, int wrapWidth) {
    std::string widths, heights;
    for (const LOGFONTA& f : fonts) {
      const SIZE size = Measure(f, shown, wrapWidth);
      widths += (widths.empty() ? "" : ",") + std::to_string(size.cx);
      heights += (heights.empty() ? "" : ",") + std::to_string(size.cy);
    }
    std::printf("%s\t%s\t%ld\t%ld\t%ld\t%ld\t%d\t%d\t%s\t%s\t%s\n", Hex(hwnd).c_str(), kind,
                r.left, r.top, r.right, r.bottom, roomWidth, roomHeight, widths.c_str(),
                heights.c_str(), text.c_str());
  };

  for (HWND child : ChildWindows(top)) {
    if (!IsWindowVisible(child)) continue;
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, top, reinterpret_cast<POINT*>(&r), 2);
    const int w = r.right - r.left, h = r.bottom - r.top;
    const std::string cls = ClassOf(child);
    const LONG style = GetWindowLongA(child, GWL_STYLE);
    if (cls == "SysTabControl32") {
      for (const Tab& tab : TabsOf(child)) {
        RECT at = tab.rect;
        MapWindowPoints(child, top, reinterpret_cast<POINT*>(&at), 2);
        print(child, "tab", at, at.right - at.left - 2 * scaled(3), at.bottom - at.top, tab.text,
              Shown(tab.text), 0);
      }
      continue;
    }
    const std::string text = ControlTextOf(child);
    if (text.empty()) continue;
    if (cls == "Static") {
      const LONG type = style & SS_TYPEMASK;
      if (type != SS_LEFT && type != SS_CENTER && type != SS_RIGHT && type != SS_LEFTNOWORDWRAP &&
          type != SS_SIMPLE) {
        continue;
      }
      const std::string shown = (style & SS_NOPREFIX) ? text : Shown(text);
      // Left, centred and right-aligned statics break their text into lines
      // of their width; the ones that keep to one line clip it.
      const bool wraps = type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT;
      print(child, wraps ? "wrapping" : "static", r, w, h, text, shown, wraps ? w : 0);
    } else if (cls == "Button") {
      const LONG type = style & BS_TYPEMASK;
      const std::string shown = Shown(text);
      if (type == BS_GROUPBOX) {
        print(child, "group", r, w - 2 * scaled(8), h, text, shown, 0);
      } else if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON ||
                 type == BS_AUTORADIOBUTTON || type == BS_3STATE || type == BS_AUTO3STATE) {
        print(child, type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON ? "radio" : "check", r,
              w - box - scaled(4), h, text, shown, 0);
      } else if (type == BS_OWNERDRAW) {
        print(child, "drawn", r, w - 2 * edge - (glyph ? glyph + scaled(4) : 0), h - 2 * edge, text,
              shown, 0);
      } else {
        print(child, "button", r, w - 2 * (edge + 1), h - 2 * edge, text, shown, 0);
      }
    }
  }
  return 0;
}

// Whether an icon group of a module holds an image of exactly `size` pixels
// (rather than one that Windows would shrink or stretch to that size).
bool GroupHasSize(HMODULE module, const char* group, int size) {
  HRSRC found = FindResourceA(module, group, RT_GROUP_ICON);
  const auto* data = found ? static_cast<const BYTE*>(LockResource(LoadResource(module, found)))
                           : nullptr;
  if (!data) return false;
  // A reserved word, the type, the number of images, then 14 bytes for each,
  // the width first (0 for 256).
  const int count = data[4] | (data[5] << 8);
  for (int i = 0; i < count; ++i) {
    const int width = data[6 + 14 * i];
    if ((width ? width : 256) == size) return true;
  }
  return false;
}

// trayicon EXE GROUP: whether the notification icons show the icon group
// GROUP of the program EXE exactly in the small-icon size the system has
// (SM_CXSMICON): the image of that size drawn as it is, not a larger one
// shrunk. Each icon window of Wine's stand-in notification area is read from
// the screen and searched for the group's image of that size, drawn here on
// here; only the pixels that the icon paints are compared (what shows through
// the others is the stand-in area's background where it reaches, the screen's
// below it). Prints "match SIZE" with the icon's place, or "none SIZE" with
// the fewest pixels that differed anywhere; exits 1 then. Either line ends
// with "drawn" when the group holds an image of that size, "resized" when
// the image shown is one of another size made to fit.
int TrayIcon(const Options& o) {
  if (o.args.size() != 2) Usage("trayicon EXE GROUP");
  HMODULE exe = LoadLibraryExA(o.args[0].c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!exe) Usage(("cannot read " + o.args[0]).c_str());
  const int size = GetSystemMetrics(SM_CXSMICON);
  HICON icon = static_cast<HICON>(LoadImageA(exe, o.args[1].c_str(), IMAGE_ICON, size, size, 0));
  // A serving driver lives on: the program file must not stay open in it.
  struct Release {
    HMODULE exe;
    HICON& icon;
    ~Release() {
      if (icon) DestroyIcon(icon);
      FreeLibrary(exe);
    }
  } release{exe, icon};
  if (!icon) Usage(("no icon group " + o.args[1]).c_str());
  int fewest = size * size + 1;
  for (HWND tray : TopLevelWindows()) {
    if (ClassOf(tray) != "__winex11_standalone_tray") continue;
    for (HWND window : ChildWindows(tray)) {
      if (ClassOf(window) != "__winex11_tray_icon") continue;
      RECT r{};
      GetWindowRect(window, &r);
      const int w = r.right - r.left, h = r.bottom - r.top;
      if (w < size || h < size) continue;
      HDC screen = GetDC(nullptr);
      Picture shown(screen, w, h), onWhite(screen, size, size), onBlack(screen, size, size);
      BitBlt(shown.dc(), 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
      ReleaseDC(nullptr, screen);
      onWhite.Fill(0xFFFFFF);
      onBlack.Fill(0);
      DrawIconEx(onWhite.dc(), 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
      DrawIconEx(onBlack.dc(), 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
      for (int y = 0; y + size <= h; ++y) {
        for (int x = 0; x + size <= w; ++x) {
          int differing = 0;
          for (int v = 0; v < size; ++v) {
            for (int u = 0; u < size; ++u) {
              const DWORD painted = onWhite.at(u, v);
              if (painted != onBlack.at(u, v)) continue;  // see-through
              differing += shown.at(x + u, y + v) != painted;
            }
          }
          if (differing == 0) {
            std::printf("match %d at %d,%d of %s, %s\n", size, x, y, Hex(window).c_str(),
                        GroupHasSize(exe, o.args[1].c_str(), size) ? "drawn" : "resized");
            return 0;
          }
          fewest = std::min(fewest, differing);
        }
      }
    }
  }
  std::printf("none %d (at best %d of %d pixels differ), %s\n", size, fewest, size * size,
              GroupHasSize(exe, o.args[1].c_str(), size) ? "drawn" : "resized");
  return 1;
}

Options Parse(int argc, char** argv) {
  Options o;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) Usage(("missing value for " + a).c_str());
      return argv[++i];
    };
    if (a == "--hwnd") {
      o.hwnd = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(Number(value())));
    } else if (a == "--class") {
      o.cls = value();
    } else if (a == "--title") {
      o.title = value();
    } else if (a == "--exact") {
      o.exact = true;
    } else if (a == "--visible") {
      o.visibleOnly = true;
    } else if (a == "--pid") {
      o.pid = static_cast<DWORD>(Number(value()));
    } else if (a == "--timeout") {
      o.timeoutMs = static_cast<DWORD>(Number(value()));
    } else if (a == "--expect") {
      o.expect = static_cast<int>(Number(value()));
    } else {
      o.args.push_back(a);
    }
  }
  return o;
}

// One command, as given on a command line: argv[1] is its name.
int RunCommand(int argc, char** argv) {
  const std::string command = argv[1];
  const Options o = Parse(argc, argv);
  int rc = 2;
  if (command == "find") {
    rc = Find(o);
  } else if (command == "gone") {
    rc = Gone(o);
  } else if (command == "list") {
    rc = List(o);
  } else if (command == "info") {
    rc = Info(o);
  } else if (command == "children") {
    rc = Children(o);
  } else if (command == "tray") {
    rc = Tray(o);
  } else if (command == "trayicons") {
    rc = TrayIcons(o);
  } else if (command == "boxtext") {
    rc = BoxText(o);
  } else if (command == "press") {
    rc = Press(o);
  } else if (command == "click") {
    rc = Click(o);
  } else if (command == "lclick") {
    rc = LeftClick(o);
  } else if (command == "clickat") {
    rc = ClickAt(o);
  } else if (command == "ping") {
    rc = Ping(o);
  } else if (command == "key") {
    rc = Key(o, 0);
  } else if (command == "char") {
    rc = Key(o, WM_CHAR);
  } else if (command == "altchar") {
    rc = Key(o, WM_SYSCHAR);
  } else if (command == "focus") {
    rc = Focus(o);
  } else if (command == "active") {
    rc = Active(o);
  } else if (command == "endsession") {
    rc = EndSession(o);
  } else if (command == "command") {
    rc = Command(o);
  } else if (command == "show") {
    rc = Show(o);
  } else if (command == "settext") {
    rc = SetText(o);
  } else if (command == "contextmenu") {
    rc = ContextMenu(o);
  } else if (command == "boxicon") {
    rc = BoxIcon(o);
  } else if (command == "mem") {
    rc = Mem();
  } else if (command == "pid") {
    rc = Pid(o);
  } else if (command == "nopid") {
    rc = NoPid(o);
  } else if (command == "parent") {
    rc = Parent(o);
  } else if (command == "decoy") {
    rc = DecoyCommand(o);
  } else if (command == "message") {
    rc = Message(o);
  } else if (command == "close") {
    rc = Close(o);
  } else if (command == "run") {
    rc = Run(o);
  } else if (command == "hold") {
    rc = Hold(o);
  } else if (command == "shortpath") {
    rc = ShortPath(o);
  } else if (command == "textwidth") {
    rc = TextWidth(o);
  } else if (command == "layout") {
    rc = Layout(o);
  } else if (command == "textfit") {
    rc = TextFit(o);
  } else if (command == "dpichanged") {
    rc = DpiChanged(o);
  } else if (command == "dpiscaledsize") {
    rc = DpiScaledSize(o);
  } else if (command == "trayicon") {
    rc = TrayIcon(o);
  } else {
    Usage(("unknown command " + command).c_str());
  }
  return rc;
}

// Runs one command and reports its end: every command that fails says so on
// stderr, so that a run with no output at all can only be a process that
// never got to its command (Wine under load seldom loses one), which the
// harness may start once more.
int RunAndReport(int argc, char** argv) {
  SetLastError(0);
  int rc = 2;
  try {
    rc = RunCommand(argc, argv);
  } catch (const Ended& ended) {
    rc = ended.rc;
  }
  const DWORD lastError = GetLastError();
  std::fflush(stdout);
  if (rc != 0) std::fprintf(stderr, "driver: %s -> %d (last error %lu)\n", argv[1], rc,
                            static_cast<unsigned long>(lastError));
  return rc;
}

// serve: reads commands from stdin until it ends, one a line, the command's
// name and arguments separated by tabs (in an argument, a backslash followed
// by "t", "n" or "r" stands for a tab, a line break or a carriage return, and
// by any other character for that character). After each it
// writes a line of its own, RS (0x1e) alone, to stderr, and then RS followed
// by the exit code to stdout: everything before those two is the command's.
// The commands that keep running or read stdin themselves (decoy, hold) need
// a driver of their own.
int Serve() {
  char buf[8192];
  std::string line;
  while (std::fgets(buf, sizeof buf, stdin)) {
    line += buf;
    if (line.empty() || line.back() != '\n') {
      if (!std::feof(stdin)) continue;
    } else {
      line.pop_back();
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> words(2);
    for (std::size_t i = 0; i < line.size(); ++i) {
      const char c = line[i];
      if (c == '\t') {
        words.emplace_back();
      } else if (c == '\\' && i + 1 < line.size()) {
        const char next = line[++i];
        words.back() += next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
      } else {
        words.back() += c;
      }
    }
    line.clear();
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    int rc = 2;
    const std::string& command = words[1];
    if (command.empty() || command == "serve" || command == "decoy" || command == "hold") {
      std::fprintf(stderr, "driver: %s is not for a serving driver\n", command.c_str());
    } else {
      rc = RunAndReport(static_cast<int>(argv.size()), argv.data());
    }
    std::fflush(stdout);
    std::fputs("\x1e\n", stderr);
    std::fflush(stderr);
    std::printf("\x1e%d\n", rc);
    std::fflush(stdout);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "driver: %s\n",
        "command: find|gone|list [--hwnd H] [--class C] [--title T] [--exact] [--visible] [--pid "
        "P] "
        "[--timeout MS] | info HWND | children HWND | tray HWND MOUSEMSG | trayicons [--expect "
        "N --timeout MS] | boxtext HWND | boxicon HWND | press HWND ID | key HWND KEY | char HWND "
        "C | settext HWND TEXT | contextmenu HWND | focus HWND | active HWND | "
        "endsession --pid P | command HWND N | show HWND | mem | pid EXENAME [--timeout MS] | "
        "nopid EXENAME [--timeout MS] | parent EXENAME [--new] [--timeout MS] | decoy [--answer N] "
        "[--recreate] [--claim] [--old] [--timeout MS] | message NAME | close HWND | hold PATH "
        "[--share-write] [--share-delete | --share-nothing] | "
        "run COMMANDLINE [--timeout MS] | "
        "shortpath PATH | "
        "textwidth FACE HEIGHT BOLD TEXT | layout HWND [FONT...] "
        "| textfit HWND [--glyph N] FONT... | dpichanged HWND DPI [L T R B] | "
        "dpiscaledsize HWND DPI | "
        "trayicon EXE GROUP | serve");
    return 2;
  }
  // Real pixels, whatever the screen's DPI (Windows would otherwise scale
  // what this process sees of windows that scale themselves).
  SetProcessDPIAware();
  if (std::string(argv[1]) == "serve") return Serve();
  return RunAndReport(argc, argv);
}
