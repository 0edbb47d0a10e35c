// One copy per session: the named mutex, the running copy's utility window,
// and the registered messages that carry the requests to it.
#include "platform/instance.h"
#include "platform/instance_os.h"
#include "platform/win32/win32_internal.h"
#include "resources/shared_names.h"

namespace plat {

namespace win32 {

namespace {

// Requests by number (1 show, 2 end), as every version and installer sends
// them; and the show request alone, the one message let through the filter.
const char kCommandMessageName[] = QV_COMMAND_MESSAGE;
const char kShowMessageName[] = QV_SHOW_MESSAGE;
// Windows 2000 and later NT keep one namespace of named objects per session
// (fast user switching, terminal servers) under the prefix "Local\". NT 4
// refuses a backslash in the name, and Windows 9x has only one session: they
// take the name without the prefix.
const char kSessionMutexName[] = "Local\\" QV_RUNNING_MUTEX;
constexpr int kSessionPrefixLength = 6;
// How long a start waits for the running copy to answer its request.
constexpr UINT kAnswerTimeoutMs = 5000;
// The high bit of GetVersion's answer is set on Windows 9x.
constexpr DWORD kNotNtBit = 0x80000000;

bool HasSessionNamespace() {
  const DWORD version = GetVersion();
  return (version & kNotNtBit) == 0 && LOBYTE(LOWORD(version)) >= 5;
}

// AllowSetForegroundWindow came with Windows 98 and 2000.
using AllowSetForegroundWindowFn = BOOL(WINAPI*)(DWORD);
AllowSetForegroundWindowFn FindAllowSetForegroundWindow() {
  return reinterpret_cast<AllowSetForegroundWindowFn>(
      FindSystemFunction("user32", "AllowSetForegroundWindow"));
}

// ChangeWindowMessageFilterEx came with Windows 7, ChangeWindowMessageFilter
// with Vista; their "let it through" actions (MSGFLT_ALLOW, MSGFLT_ADD) are 1.
using ChangeWindowMessageFilterExFn = BOOL(WINAPI*)(HWND, UINT, DWORD, void*);
using ChangeWindowMessageFilterFn = BOOL(WINAPI*)(UINT, DWORD);
constexpr DWORD kLetThrough = 1;

}  // namespace

UINT CommandMessage() {
  static const UINT message = RegisterWindowMessageA(kCommandMessageName);
  return message;
}

UINT ShowMessage() {
  static const UINT message = RegisterWindowMessageA(kShowMessageName);
  return message;
}

LRESULT AnswerCommandMessage(WPARAM number) {
  const LRESULT answer = AnswerRequest(number);
  if (CommandOf(number) == CopyCommand::Show) {
    // A dialog or box open over the main window comes forward instead, as
    // for a click on the taskbar button.
    if (HWND form = VisibleFormToActivate()) ActivateFrontOf(form);
  }
  return answer;
}

}  // namespace win32

namespace os {

bool ClaimSession() {
  // Never closed, and owned from the first successful wait on: the system
  // lets go of it when the process ends.
  static HANDLE mutex = nullptr;
  if (!mutex) {
    mutex = CreateMutexA(nullptr, FALSE,
                         win32::kSessionMutexName +
                             (win32::HasSessionNamespace() ? 0 : win32::kSessionPrefixLength));
    // Refused: made by a copy that runs under another account in this
    // session. Any other failure: better to run than not at all.
    if (!mutex) return GetLastError() != ERROR_ACCESS_DENIED;
  }
  // Abandoned: the copy that owned it has ended without letting go.
  const DWORD waited = WaitForSingleObject(mutex, 0);
  return waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
}

CopyWindow FindRunningCopy() {
  // FindWindow searches the caller's desktop only: this session's windows.
  return reinterpret_cast<CopyWindow>(FindWindowA(win32::kUtilityClass, nullptr));
}

namespace {

Answer SendRequest(CopyWindow window, UINT message, WPARAM number) {
  HWND hwnd = reinterpret_cast<HWND>(window);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  // The system lets only the foreground process (this new one) bring a window
  // to the front: it passes that on to the running copy.
  const win32::AllowSetForegroundWindowFn allow = win32::FindAllowSetForegroundWindow();
  if (allow && pid) allow(pid);
  DWORD_PTR answer = 0;
  SetLastError(ERROR_SUCCESS);
  if (SendMessageTimeoutA(hwnd, message, number, 0, SMTO_NORMAL | SMTO_ABORTIFHUNG,
                          win32::kAnswerTimeoutMs, &answer)) {
    return answer == 1 ? Answer::Taken : Answer::NotTaken;
  }
  // A message that the filter of a copy with higher rights drops fails at
  // once, with access denied; a hung copy's fails as a time-out.
  return GetLastError() == ERROR_TIMEOUT ? Answer::NoAnswer : Answer::NotTaken;
}

}  // namespace

Answer SendShowRequest(CopyWindow window) {
  return SendRequest(window, win32::ShowMessage(), 0);
}

Answer SendCopyCommand(CopyWindow window, CopyCommand command) {
  return SendRequest(window, win32::CommandMessage(), static_cast<WPARAM>(command));
}

bool AllowShowRequestToWindow() {
  const auto change = reinterpret_cast<win32::ChangeWindowMessageFilterExFn>(
      win32::FindSystemFunction("user32", "ChangeWindowMessageFilterEx"));
  return change &&
         change(win32::UtilityWindow(), win32::ShowMessage(), win32::kLetThrough, nullptr);
}

bool AllowShowRequestToProcess() {
  const auto change = reinterpret_cast<win32::ChangeWindowMessageFilterFn>(
      win32::FindSystemFunction("user32", "ChangeWindowMessageFilter"));
  return change && change(win32::ShowMessage(), win32::kLetThrough);
}

void AnswerSenderNow(std::intptr_t answer) {
  // A posted request has no sender: ReplyMessage then does nothing.
  ReplyMessage(answer);
}

void EndProcessNow() {
  ExitProcess(0);
}

std::uint32_t Milliseconds() {
  return GetTickCount();
}

void Pause(std::uint32_t ms) {
  Sleep(ms);
}

}  // namespace os
}  // namespace plat
