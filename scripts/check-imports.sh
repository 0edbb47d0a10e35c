#!/usr/bin/env bash
# Lists the DLL imports of a Windows executable and fails when it needs a DLL
# outside the allowed set, a C runtime DLL, or a function that Windows 95 or
# NT 4 lacks (the loader would refuse to start the program). Prints the
# imports and the executable's size in bytes.
#
# Usage: scripts/check-imports.sh [--allow-dll NAME]... PROGRAM.exe
# --allow-dll adds a DLL to the allowed set, one that those systems have but
# the program has no business with (the installer's ole32, say, or the msvcrt
# of one of its plug-ins); the functions it imports from there are still
# checked. Works on DLLs as well.
# The objdump of the matching mingw-w64 toolchain is used; OBJDUMP overrides it.
set -euo pipefail

usage() {
  echo "usage: $0 [--allow-dll NAME]... PROGRAM.exe" >&2
  exit 2
}
extra_dlls=()
while [[ $# -gt 1 ]]; do
  case $1 in
    --allow-dll) extra_dlls+=("${2,,}"); shift 2 ;;
    *) usage ;;
  esac
done
[[ $# -eq 1 && $1 != --* ]] || usage
exe=$1
if [[ ! -f $exe ]]; then
  echo "check-imports: no such file: $exe" >&2
  exit 2
fi

# The DLLs every target system has and always takes from its own folder: the
# "known DLLs" (the registry's Session Manager\KnownDLLs, with the DLLs those
# depend on), which the loader takes before it looks in the program's folder.
# A DLL outside them, imported, is looked for first beside the program, where
# anyone who can put a file next to a downloaded copy could supply it:
# comctl32, for one, is loaded at run time from the system folder by its full
# path instead.
allowed_dlls=(kernel32 user32 gdi32 advapi32 shell32)
allowed_dlls+=("${extra_dlls[@]/%.dll/}")
# C runtime DLLs, refused with a reason of their own unless allowed by name:
# the very first Windows 95 has none, later systems each their own version,
# and the program carries the few C functions it uses itself.
crt_dlls=('msvcr*' 'msvcp*' ucrtbase 'ucrtbased' 'api-ms-win-crt-*' crtdll 'vcruntime*')

# Functions that Windows 95 or NT 4 lacks, as shell patterns over the import
# name. Grouped by the DLL that exports them, though a match anywhere fails.
missing_functions=(
  # kernel32: Windows 98 / 2000 / XP and later
  GetTickCount64 AddVectoredExceptionHandler RemoveVectoredExceptionHandler
  AddVectoredContinueHandler RemoveVectoredContinueHandler 'GetModuleHandleEx*'
  TryEnterCriticalSection GlobalMemoryStatusEx InitializeCriticalSectionAndSpinCount
  InitializeCriticalSectionEx SetCriticalSectionSpinCount SetFilePointerEx GetFileSizeEx
  IsDebuggerPresent SwitchToThread SignalObjectAndWait 'GetFileAttributesEx*'
  'GetLongPathName*' 'FindFirstFileEx*' 'GetDiskFreeSpaceEx*' 'CopyFileEx*'
  'MoveFileWithProgress*' 'CreateHardLink*' 'ReplaceFile*' IsProcessorFeaturePresent
  CreateToolhelp32Snapshot 'Process32*' 'Module32*' 'Thread32*' 'Heap32*'
  'CreateFiber*' 'ConvertThreadToFiber*' SwitchToFiber DeleteFiber
  'Fls*' 'InitOnce*' '*SRWLock*' '*ConditionVariable*' 'WaitOnAddress' 'WakeByAddress*'
  EncodePointer DecodePointer EncodeSystemPointer DecodeSystemPointer
  HeapSetInformation HeapQueryInformation GetNativeSystemInfo IsWow64Process
  'GetLogicalProcessorInformation*' 'GetCurrentProcessorNumber*' SetThreadStackGuarantee
  GetSystemTimePreciseAsFileTime QueryUnbiasedInterruptTime 'CreateEventEx*'
  'CreateMutexEx*' 'CreateSemaphoreEx*' 'CreateWaitableTimerEx*' GetProcessId GetThreadId
  'VerifyVersionInfo*' VerSetConditionMask AttachConsole GetConsoleWindow
  'SetDllDirectory*' AddDllDirectory SetDefaultDllDirectories QueueUserWorkItem
  'RegisterWaitForSingleObject*' 'CreateTimerQueue*' 'GetComputerNameEx*'
  'GetSystemWow64Directory*' 'Wow64*'
  # msvcrt: functions the msvcrt.dll of Windows 98 / NT 4 does not export
  _strtoi64 _strtoui64 _wcstoi64 _wcstoui64 _time64 _localtime64 _gmtime64 _mktime64
  _ctime64 _ftime64 _futime64 _utime64 _wutime64 '_findfirst64*' '_findnext64*'
  '_wfindfirst64*' _stat64 _fstat64 _wstat64 _fseeki64 _ftelli64 '_aligned_*'
  _vscprintf _scprintf _vscwprintf _scwprintf '*_s' '*_l' ___lc_codepage_func
  ___lc_handle_func ___mb_cur_max_func __iob_func _get_output_format _set_output_format
  _set_invalid_parameter_handler _get_invalid_parameter_handler '_invalid_parameter*'
  _create_locale _free_locale _get_current_locale _resetstkoflw _wassert
  _get_errno _set_errno _get_doserrno _set_doserrno _get_fmode _set_fmode
  _get_pgmptr _get_wpgmptr rand_s
  # user32
  TrackMouseEvent GetAncestor 'GetMonitorInfo*' 'MonitorFrom*' EnumDisplayMonitors
  'EnumDisplayDevices*' AnimateWindow SetLayeredWindowAttributes GetLayeredWindowAttributes
  'UpdateLayeredWindow*' GetComboBoxInfo GetMenuBarInfo GetTitleBarInfo GetWindowInfo
  GetCursorInfo GetGUIThreadInfo GetScrollBarInfo GetListBoxInfo 'GetAltTabInfo*'
  'RealGetWindowClass*' LockSetForegroundWindow AllowSetForegroundWindow GetLastInputInfo
  SetMenuInfo GetMenuInfo PrintWindow FlashWindowEx SendInput BlockInput
  'ChangeDisplaySettingsEx*' 'RegisterDeviceNotification*' UnregisterDeviceNotification
  GetProcessDefaultLayout SetProcessDefaultLayout IsHungAppWindow
  DisableProcessWindowsGhosting SetProcessDPIAware '*DpiAware*' '*ForDpi*' 'GetDpiFor*'
  'ChangeWindowMessageFilter*' 'ShutdownBlockReason*' RegisterPowerSettingNotification
  'GetRawInput*' RegisterRawInputDevices DefRawInputProc SetWinEventHook UnhookWinEvent
  NotifyWinEvent GetClipboardSequenceNumber AddClipboardFormatListener
  RemoveClipboardFormatListener 'GetWindowModuleFileName*'
  # gdi32
  SetLayout GetLayout SetDCBrushColor SetDCPenColor GetDCBrushColor GetDCPenColor
  GdiAlphaBlend GdiGradientFill GdiTransparentBlt GetTextExtentExPointI GetTextExtentPointI
  GetCharABCWidthsI GetCharWidthI 'GetGlyphIndices*' 'AddFontResourceEx*'
  'RemoveFontResourceEx*' AddFontMemResourceEx RemoveFontMemResourceEx
  'CreateFontIndirectEx*' GetFontUnicodeRanges
  # advapi32
  'RegGetValue*' 'RegSetKeyValue*' 'RegDeleteTree*' 'RegCopyTree*' 'RegDeleteKeyEx*'
  RegOpenCurrentUser RegOpenUserClassesRoot RegOverridePredefKey 'RegDisablePredefinedCache*'
  'RegLoadMUIString*' RegNotifyChangeKeyValue SystemFunction036 CheckTokenMembership
  'ConvertSidToStringSid*' 'ConvertStringSidToSid*' CreateWellKnownSid
  'Event*Register*' 'EventWrite*' EventUnregister
  # shell32
  'SHGetFolderPath*' 'SHGetSpecialFolderPath*' SHGetKnownFolderPath SHGetKnownFolderIDList
  'SHCreateDirectoryEx*' SHParseDisplayName SHCreateItemFromParsingName
  Shell_NotifyIconGetRect SHGetStockIconInfo SHOpenFolderAndSelectItems SHGetImageList
  SHCreateShellItem SHGetPropertyStoreForWindow SetCurrentProcessExplicitAppUserModelID
  # comctl32: newer than the version 4.00 that Windows 95 ships
  InitCommonControlsEx _TrackMouseEvent 'TaskDialog*' '*WindowSubclass*' DefSubclassProc
  LoadIconMetric LoadIconWithScaleDown 'FlatSB_*' DllGetVersion
)

# Wide-character functions (name ending in W) exist on Windows 9x only as stubs
# that fail, and those added after Windows 95 not at all; so each one is an
# error unless listed here. The static runtime imports these three and copes
# with their failure:
#   CreateSemaphoreW  libgcc's thread mutexes wait on it only when two threads
#                     contend for a lock; the program runs a single thread.
#   GetModuleHandleW  the mingw-w64 runtime looks up newer msvcrt functions with
#   LoadLibraryW      it and falls back to its own code when the lookup fails.
allowed_wide=(CreateSemaphoreW GetModuleHandleW LoadLibraryW)

if [[ -n ${OBJDUMP:-} ]]; then
  objdump=$OBJDUMP
else
  format=$(x86_64-w64-mingw32-objdump -f "$exe" 2>/dev/null | sed -n 's/.*file format //p' || true)
  case $format in
    pei-i386) objdump=i686-w64-mingw32-objdump ;;
    pei-x86-64) objdump=x86_64-w64-mingw32-objdump ;;
    *)
      echo "check-imports: $exe is not a Windows executable (format '${format:-unknown}')" >&2
      exit 2
      ;;
  esac
fi

# One "DLL function" line per import; imports by ordinal show as "#N".
imports=$("$objdump" -p "$exe" | awk '
  /^\tDLL Name: / { dll = $3; next }
  /^\tvma: / { next }
  dll != "" && /^\t[0-9a-f]+\t +[0-9]+ +[^ ]/ { print dll, $3; next }
  dll != "" && /^\t[0-9a-f]+\t +[0-9]+ *$/ { print dll, "#" $2; next }
  /^$/ { dll = "" }
')
if [[ -z $imports ]]; then
  echo "check-imports: no import table found in $exe" >&2
  exit 1
fi

echo "Imports of $exe:"
while read -r dll; do
  echo "  $dll:"
  awk -v d="$dll" '$1 == d { print $2 }' <<<"$imports" | tr '\n' ' ' | fmt -w 96 | sed 's/^/    /'
done < <(awk '{ print $1 }' <<<"$imports" | uniq)
echo "Size: $(stat -c %s "$exe") bytes"

problems=()
while read -r dll; do
  name=${dll,,}
  name=${name%.dll}
  ok=0
  for a in "${allowed_dlls[@]}"; do [[ $name == "$a" ]] && ok=1; done
  ((ok)) && continue
  for pattern in "${crt_dlls[@]}"; do
    # shellcheck disable=SC2053
    if [[ $name == $pattern ]]; then
      problems+=("$dll: a C runtime DLL, which the program must not need")
      continue 2
    fi
  done
  problems+=("$dll: outside ${allowed_dlls[*]}: looked for beside the program first")
done < <(awk '{ print $1 }' <<<"$imports" | sort -fu)

while read -r dll function; do
  for pattern in "${missing_functions[@]}"; do
    # The pattern is unquoted on purpose: it is matched as a shell pattern.
    # shellcheck disable=SC2053
    if [[ $function == $pattern ]]; then
      problems+=("$dll $function: missing on Windows 95 or NT 4")
      continue 2
    fi
  done
  if [[ $function == *W ]]; then
    ok=0
    for a in "${allowed_wide[@]}"; do [[ $function == "$a" ]] && ok=1; done
    ((ok)) || problems+=("$dll $function: wide-character, a failing stub or absent on Windows 9x")
  fi
done <<<"$imports"

if ((${#problems[@]})); then
  echo "FAILED: $exe would not load or work on Windows 95 / NT 4, or loads a DLL beside it:" >&2
  printf '  %s\n' "${problems[@]}" >&2
  exit 1
fi
echo "OK: only ${allowed_dlls[*]}; nothing missing on Windows 95 or NT 4."
