; Quorvane's installer and uninstaller, built with NSIS by scripts/release.sh:
;
;   makensis /DVERSION=1.1.0.8 /DPROGRAM=build/win32/Quorvane.exe
;            /DICON=build/win32/resources/mainicon.ico /DOUTFILE=... installer/quorvane.nsi
;
; VERSION defaults to the text in resources/version.h, the others to the build
; folder's files. An ANSI installer: a Unicode one does not start on Windows 9x.
;
; It installs for the whole machine, always into Program Files\Quorvane: a
; program that every user's logon starts must live where only administrators
; can change it. Command line (besides NSIS's own /S for a silent run):
;   /AUTORUN=1 or /AUTORUN=0   start Quorvane with Windows, or not. Without it
;                              the choice starts ticked for a new installation
;                              and as it was for an update.
; The uninstaller takes /S and /REMOVESETTINGS (without it a silent uninstall
; keeps the settings). Other switches are ignored; a known one with a value it
; does not take (/AUTORUN=yes, /REMOVESETTINGS=0) stops the run with exit code
; SETUP_EXIT_STOPPED before anything changes.
;
; Exit codes (their numbers are in resources/shared_names.h). The installer:
; SETUP_EXIT_DONE installed (also when the old Quorvane.exe is still in use, to
; be deleted at the next restart), SETUP_EXIT_CANCELLED cancelled,
; SETUP_EXIT_STOPPED stopped (an unknown /AUTORUN value, or a Quorvane.exe that
; could not be replaced: the installed copy is kept), SETUP_EXIT_NOT_ADMIN not
; an administrator. The uninstaller: SETUP_EXIT_DONE removed (also when
; Quorvane.exe is still in use, to be deleted at the next restart),
; SETUP_EXIT_CANCELLED cancelled, SETUP_EXIT_STOPPED not removed (a
; Quorvane.exe that can be neither deleted nor renamed, or an unknown
; /REMOVESETTINGS value), SETUP_EXIT_NOT_ADMIN not an administrator. The
; uninstaller that the Add/Remove Programs entry starts ends only when the
; removal has ended (see un.onInit).
;
; The installer runs with an administrator's rights; Quorvane must not. What it
; starts (its last page's "Start Quorvane now", the restart after an update) is
; handed to the running shell, which starts it as the logged-on user (see
; StartProgram). A silent run starts Quorvane only when it ended a running copy.

Unicode false
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"
!include "Sections.nsh"
!include "WinVer.nsh"
!include "x64.nsh"

!ifndef VERSION
  !searchparse /file "../resources/version.h" `#define QV_VERSION_TEXT "` VERSION `"`
!endif
; The names and numbers that the program and its tests share with this script,
; each taken from the one header that holds them: a C string's doubled
; backslash is one backslash here.
!define SHARED_NAMES "../resources/shared_names.h"
!macro SharedNumber symbol name
  !searchparse /file "${SHARED_NAMES}" `#define ${name} ` ${symbol}
!macroend
!macro SharedText symbol name
  !searchparse /file "${SHARED_NAMES}" `#define ${name} "` ${symbol}_C `"`
  !searchreplace ${symbol} `${${symbol}_C}` `\\` `\`
  !undef ${symbol}_C
!macroend
!ifndef PROGRAM
  !define PROGRAM "../build/win32/Quorvane.exe"
!endif
!ifndef ICON
  !define ICON "../build/win32/resources/mainicon.ico"
!endif
!ifndef PROGRAM_BYTES
  ; The program's size in bytes, for the installation's size (see .onInit).
  !tempfile PROGRAM_SIZE_NSH
  !system 'stat -c "!define PROGRAM_BYTES %s" "${PROGRAM}" > "${PROGRAM_SIZE_NSH}"' = 0
  !include "${PROGRAM_SIZE_NSH}"
  !delfile "${PROGRAM_SIZE_NSH}"
!endif
!ifndef OUTFILE
  !define OUTFILE "Quorvane-${VERSION}-setup.exe"
!endif
; Signing (scripts/release.sh defines SIGN_SCRIPT when it has a certificate):
; the uninstaller before the installer takes it in, and the installer once written.
!ifdef SIGN_SCRIPT
  !uninstfinalize 'bash "${SIGN_SCRIPT}" "%1" "Quorvane uninstaller"' = 0
  !finalize 'bash "${SIGN_SCRIPT}" "%1" "Quorvane setup"' = 0
!endif

!define PUBLISHER "The Quorvane developers"
!define UNINST_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorvane"
; The start-with-Windows entry, exactly as the program itself writes it.
!insertmacro SharedText RUN_KEY QV_RUN_KEY
!insertmacro SharedText RUN_VALUE QV_RUN_VALUE
; The settings' key under HKLM and the maker's key above it; both lie under
; Software, which a registry view's path (WOW6432Node, the user's virtual
; store) puts something before.
!insertmacro SharedText SETTINGS_PARENT QV_SETTINGS_PARENT
!insertmacro SharedText SETTINGS_KEY QV_SETTINGS_KEY
!searchparse "${SETTINGS_PARENT}" `Software\` VENDOR_KEY
!searchparse "${SETTINGS_KEY}" `Software\` SETTINGS_BELOW_SOFTWARE
; Where Windows Vista and later keep a user's own copy of the settings: what a
; Quorvane without administrator rights saves under HKLM\Software goes to this
; key of the user's instead (registry virtualisation), with WOW6432Node in the
; path for the 32-bit program on 64-bit Windows.
!define VIRTUAL_STORE "Software\Classes\VirtualStore\MACHINE\SOFTWARE"
; How to reach a running Quorvane: its hidden utility window, and the command
; message it registers.
!insertmacro SharedText APP_WINDOW_CLASS QV_APP_WINDOW_CLASS
!insertmacro SharedText COMMAND_MESSAGE QV_COMMAND_MESSAGE
; end as at log-off: save the settings, remove the icon, no question
!insertmacro SharedNumber COMMAND_END QV_COMMAND_END
; The search for it is bounded: another program's window may take the class's
; name, answer anything and come back as often as it is asked.
!define SEARCH_AT_MOST_WINDOWS 16
!define SEARCH_AT_MOST_MS 30000
!insertmacro SharedNumber SETUP_EXIT_DONE QV_SETUP_EXIT_DONE
!insertmacro SharedNumber SETUP_EXIT_CANCELLED QV_SETUP_EXIT_CANCELLED
!insertmacro SharedNumber SETUP_EXIT_STOPPED QV_SETUP_EXIT_STOPPED
!insertmacro SharedNumber SETUP_EXIT_NOT_ADMIN QV_SETUP_EXIT_NOT_ADMIN
!define PROCESS_QUERY_LIMITED_INFORMATION 0x1000
!define TH32CS_SNAPMODULE 8
; A file moved aside is named <name>.<n>.old, n from 1 to this.
!define ASIDE_AT_MOST 99
; The system's numbers that the calls through the System plug-in take.
!define /ifndef HKEY_LOCAL_MACHINE 0x80000002
!define /ifndef KEY_QUERY_VALUE 1
!define /ifndef REG_SZ 1
!define /ifndef REG_EXPAND_SZ 2
!define /ifndef MAX_PATH 260
!define /ifndef DRIVE_FIXED 3
!define /ifndef INVALID_FILE_ATTRIBUTES -1
!define /ifndef ERROR_FILE_NOT_FOUND 2
!define /ifndef ERROR_PATH_NOT_FOUND 3
!define /ifndef MOVEFILE_DELAY_UNTIL_REBOOT 4

Name "Quorvane"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES\Quorvane"
BrandingText "Quorvane ${VERSION}"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}"
VIAddVersionKey "ProductName" "Quorvane"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "FileDescription" "Quorvane setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "Copyright (c) 2026 ${PUBLISHER}"

Var WasRunning ; 1 when a running copy was ended, to be started again
Var Started    ; 1 when the installer has started the installed program
Var NoShell    ; 1 when there is no shell to start it as the user
Var InstalledKB ; what the installation takes on disk, in KB
Var Updating    ; the installed version when this run updates one ("?" when unknown), else ""

; Windows Vista and later draw the pages at the screen's DPI instead of
; stretching them as a picture. The last page's picture is drawn twice as large
; as its box at 100% (resources/art/wizard.scene): it is shrunk to the box at
; 100%, 150% and 200%, never enlarged.
ManifestDPIAware true
!ifndef WIZARD_BITMAP
  !define WIZARD_BITMAP "../build/win32/resources/wizard.bmp"
!endif
!define MUI_WELCOMEFINISHPAGE_BITMAP "${WIZARD_BITMAP}"
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_COMPONENTSPAGE_TEXT_TOP "Quorvane will be installed for everyone who uses this computer, \
  into $INSTDIR."
!define MUI_PAGE_CUSTOMFUNCTION_SHOW ComponentsPageShow
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Start Quorvane now"
!define MUI_FINISHPAGE_RUN_FUNCTION StartProgram
!define MUI_PAGE_CUSTOMFUNCTION_SHOW FinishPageShow
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

; --- shared by the installer and the uninstaller ------------------------------

; Refuses to go on for a user who is not an administrator on Windows NT and
; later (Windows 9x has no such thing, and the plug-in answers "Admin" there).
; When the plug-in cannot tell, the installation goes on and Windows decides.
!macro RequireAdmin
  UserInfo::GetAccountType
  Pop $0
  ${If} $0 == "User"
  ${OrIf} $0 == "Power"
  ${OrIf} $0 == "Guest"
    MessageBox MB_OK|MB_ICONSTOP "Quorvane is installed and removed for everyone who uses \
      this computer; only an administrator can do that." /SD IDOK
    SetErrorLevel ${SETUP_EXIT_NOT_ADMIN}
    Quit
  ${EndIf}
!macroend

!macro SharedFunctions un
; The full path of the program that a process runs (its ID on the stack), or
; "" when the system cannot say. From Windows Vista on, QueryFullProcessImageNameA
; answers with the limited query right, for a process of any rights or width;
; before it, the first module in a Toolhelp snapshot of the process is its
; program (Windows 95, 98, ME, 2000 and XP); NT 4 has neither.
Function ${un}ImageOfProcess
  Exch $0
  Push $1
  Push $2
  Push $3
  StrCpy $1 ""
  ${If} ${AtLeastWinVista}
    System::Call 'kernel32::OpenProcess(i ${PROCESS_QUERY_LIMITED_INFORMATION}, i 0, i r0) p .r2'
    ${If} $2 P<> 0
      System::Call 'kernel32::QueryFullProcessImageNameA(p r2, i 0, t .r1, *i ${NSIS_MAX_STRLEN}) i .r3'
      ${If} $3 = 0
        StrCpy $1 ""
      ${EndIf}
      System::Call 'kernel32::CloseHandle(p r2)'
    ${EndIf}
  ${Else}
    System::Call 'kernel32::CreateToolhelp32Snapshot(i ${TH32CS_SNAPMODULE}, i r0) p .r2'
    ${If} $2 != "error" ; a function the system lacks
    ${AndIf} $2 P<> -1
      ; MODULEENTRY32: its size, seven 4-byte fields, szModule[256], szExePath[260]
      System::Call '*(i 548, &t544) p .r3'
      System::Call 'kernel32::Module32First(p r2, p r3) i .r0'
      ${If} $0 <> 0
        System::Call '*$3(i, i, i, i, i, i, i, i, &t256, &t260 .r1)'
      ${EndIf}
      System::Free $3
      System::Call 'kernel32::CloseHandle(p r2)'
    ${EndIf}
  ${EndIf}
  StrCpy $0 $1
  Pop $3
  Pop $2
  Pop $1
  Exch $0
FunctionEnd

; 1 when the two paths on the stack name the same file as Windows compares
; file names, else 0: letter case aside (StrCmp ignores it), and short (8.3)
; parts made long where the system can say (GetLongPathNameA: Windows 98 and
; 2000 on; without it, or for a file that is not there, a path stands as it is).
Function ${un}SameFile
  Exch $0
  Exch
  Exch $1
  Push $2
  Push $3
  System::Call 'kernel32::GetLongPathNameA(t r0, t .r2, i ${NSIS_MAX_STRLEN}) i .r3'
  ${If} $3 > 0
  ${AndIf} $3 < ${NSIS_MAX_STRLEN}
    StrCpy $0 $2
  ${EndIf}
  System::Call 'kernel32::GetLongPathNameA(t r1, t .r2, i ${NSIS_MAX_STRLEN}) i .r3'
  ${If} $3 > 0
  ${AndIf} $3 < ${NSIS_MAX_STRLEN}
    StrCpy $1 $2
  ${EndIf}
  ${If} $0 == $1
    StrCpy $0 1
  ${Else}
    StrCpy $0 0
  ${EndIf}
  Pop $3
  Pop $2
  Pop $1
  Exch $0
FunctionEnd

; 1 when the window on the stack belongs to a process that runs this
; installation's Quorvane.exe, else 0 (also when the system cannot say: then
; the window is left alone, and replacing the file finds out).
Function ${un}IsOwnCopy
  Exch $0
  System::Call 'user32::GetWindowThreadProcessId(p r0, *i .r0)'
  Push $0
  Call ${un}ImageOfProcess
  Pop $0
  ${If} $0 == ""
    StrCpy $0 0
  ${Else}
    Push $0
    Push "$INSTDIR\Quorvane.exe"
    Call ${un}SameFile
    Pop $0
  ${EndIf}
  Exch $0
FunctionEnd

; Ends every running Quorvane of this installation as a log-off would (it saves
; its settings first) and waits for its window to go. $WasRunning becomes 1
; when one ended. The request goes only to a window whose process runs this
; installation's Quorvane.exe: another program may name a window of its own
; "QuorvaneApp", and the request comes from an administrator. The search looks
; at no more than SEARCH_AT_MOST_WINDOWS windows of the class in
; SEARCH_AT_MOST_MS milliseconds, whatever such windows answer or do. A copy
; that this does not reach runs on from its file: one in another user's
; session (a window is found only in its own session), or one older than this
; request. Its file is then moved aside and deleted at the next restart.
Function ${un}EndRunningCopy
  Push $0 ; the request message
  Push $1 ; the window last looked at
  Push $2
  Push $3
  Push $4 ; when the search began
  Push $5 ; windows looked at
  StrCpy $WasRunning 0
  StrCpy $0 0
  System::Call 'user32::RegisterWindowMessageA(t "${COMMAND_MESSAGE}") i .r0'
  StrCmp $0 0 done
  System::Call 'kernel32::GetTickCount() i .r4'
  StrCpy $5 0
  StrCpy $1 0
  ${Do}
    ; The next top-level window of the class after the last one looked at.
    FindWindow $1 "${APP_WINDOW_CLASS}" "" 0 $1
    ${If} $1 = 0
    ${OrIf} $5 >= ${SEARCH_AT_MOST_WINDOWS}
      ${ExitDo}
    ${EndIf}
    IntOp $5 $5 + 1
    System::Call 'kernel32::GetTickCount() i .r2'
    IntOp $2 $2 - $4
    ${If} $2 > ${SEARCH_AT_MOST_MS}
      ${ExitDo}
    ${EndIf}
    Push $1
    Call ${un}IsOwnCopy
    Pop $2
    ${If} $2 = 1
      DetailPrint "Ending the running Quorvane"
      SendMessage $1 $0 ${COMMAND_END} 0 $2 /TIMEOUT=5000
      ${If} $2 = 1
        StrCpy $WasRunning 1
        ; The window lasts until the settings are saved: wait up to 10 s for
        ; it, then look again from the top for another copy.
        StrCpy $3 0
        ${Do}
          IsWindow $1 0 +2
          ${ExitDo}
          IntOp $3 $3 + 1
          ${If} $3 >= 100
            ${ExitDo}
          ${EndIf}
          Sleep 100
        ${Loop}
        IsWindow $1 0 +2
        ${ExitDo} ; still there: left to the file's replacement to find out
        StrCpy $1 0
      ${EndIf}
    ${EndIf}
  ${Loop}
  done:
  Pop $5
  Pop $4
  Pop $3
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

; Whose the start-with-Windows entry is, on the stack: "none" (no entry),
; "empty" (an entry with no text), "own" (it starts this installation's
; Quorvane.exe), "stale" (it starts a file that is provably gone: see
; FileIsGone) or "other" (another copy's, or one that cannot be told apart
; from another copy's). Only an "own", "empty" or "stale" entry is ever
; rewritten or removed; an "other" one is left as it is. The program judges
; its entry by the same rules.
;
; A REG_EXPAND_SZ entry ("%SystemDrive%\Apps\Quorvane.exe", as Windows itself
; often writes paths) is judged as Explorer reads it at logon: expanded, here
; with the installer's environment. A variable may name another folder for
; each user who logs on, so an entry that holds a "%", of either type, is
; never stale. One that
; is longer than the installer's strings, or not a text, cannot be read
; whole: "other".
;
; The command in quotation marks starts the file between them, with ".exe"
; added when its last part has no extension (as CreateProcess adds it): such a
; name is this copy's when either is, and stale only when both are gone.
; Without them,
; Windows (CreateProcess) tries the words one by one ("C:\Data\My.exe" before
; "C:\Data\My Tools\Quorvane.exe"), so such a command is this copy's only when
; its text is this copy's path, alone or followed by a blank and arguments,
; in whatever letter case or short form; anything else unquoted is "other".
Function ${un}RunEntryOwner
  Push $0 ; the command
  Push $1
  Push $2 ; the value's type
  Push $3 ; its size in bytes, its terminating zero included
  Push $4 ; the verdict
  Push $5 ; 1 when the entry holds variables
  StrCpy $4 "none"
  StrCpy $5 0
  System::Call 'advapi32::RegOpenKeyExA(p ${HKEY_LOCAL_MACHINE}, t "${RUN_KEY}", i 0, \
    i ${KEY_QUERY_VALUE}, *p .r1) i .r0'
  ${If} $0 = 0
    System::Call 'advapi32::RegQueryValueExA(p r1, t "${RUN_VALUE}", p 0, *i .r2, p 0, \
      *i 0 r3) i .r0'
    System::Call 'advapi32::RegCloseKey(p r1)'
    ${If} $0 <> 0 ; no entry
    ${ElseIf} $2 <> ${REG_SZ}
    ${AndIf} $2 <> ${REG_EXPAND_SZ}
      StrCpy $4 "other"
    ${ElseIf} $3 > ${NSIS_MAX_STRLEN}
      StrCpy $4 "other"
    ${Else}
      ReadRegStr $0 HKLM "${RUN_KEY}" "${RUN_VALUE}"
      StrCpy $4 "other"
      ; A variable in a REG_SZ entry is not expanded at logon, but it may still
      ; name another folder for each user: any "%" keeps an entry from stale.
      StrCpy $1 0
      ${Do}
        StrCpy $3 $0 1 $1
        ${IfThen} $3 == "" ${|} ${ExitDo} ${|}
        ${If} $3 == "%"
          StrCpy $5 1
          ${ExitDo}
        ${EndIf}
        IntOp $1 $1 + 1
      ${Loop}
      ${If} $0 == ""
        StrCpy $4 "empty"
      ${ElseIf} $2 = ${REG_EXPAND_SZ}
        System::Call 'kernel32::ExpandEnvironmentStringsA(t r0, t .r1, i ${NSIS_MAX_STRLEN}) i .r3'
        ${If} $3 > 0
        ${AndIf} $3 <= ${NSIS_MAX_STRLEN}
          StrCpy $0 $1
        ${Else}
          StrCpy $0 "" ; not expanded: "other"
        ${EndIf}
      ${EndIf}
      ${If} $4 == "other"
        Push $0
        Push $5
        Call ${un}JudgeCommand
        Pop $4
      ${EndIf}
    ${EndIf}
  ${EndIf}
  StrCpy $0 $4
  Pop $5
  Pop $4
  Pop $3
  Pop $2
  Pop $1
  Exch $0
FunctionEnd

; The verdict on the command on the stack, beneath it 1 when the entry held
; variables (then never "stale"): see RunEntryOwner.
Function ${un}JudgeCommand
  Exch $5 ; 1 when the entry held variables
  Exch
  Exch $0 ; the command
  Push $1
  Push $2
  Push $3
  Push $4 ; the verdict
  StrCpy $4 "other"
  ${Do}
    StrCpy $1 $0 1
    ${IfThen} $1 != " " ${|} ${ExitDo} ${|}
    StrCpy $0 $0 "" 1
  ${Loop}
  ${If} $1 == '"'
    ; The file between the quotation marks (to the end, without the second).
    StrCpy $0 $0 "" 1
    StrCpy $1 0
    ${Do}
      StrCpy $2 $0 1 $1
      ${IfThen} $2 == '"' ${|} ${ExitDo} ${|}
      ${IfThen} $2 == "" ${|} ${ExitDo} ${|}
      IntOp $1 $1 + 1
    ${Loop}
    StrCpy $0 $0 $1
    ; $3: the name with ".exe" when its last part has no extension, else "".
    StrCpy $3 ""
    StrLen $1 $0
    ${Do}
      IntOp $1 $1 - 1
      ${If} $1 < 0
        StrCpy $3 "$0.exe"
        ${ExitDo}
      ${EndIf}
      StrCpy $2 $0 1 $1
      ${IfThen} $2 == "." ${|} ${ExitDo} ${|}
      ${If} $2 == "\"
        StrCpy $3 "$0.exe"
        ${ExitDo}
      ${EndIf}
    ${Loop}
    Push $0
    Call ${un}IsThisProgram
    Pop $1
    ${If} $1 <> 1
    ${AndIf} $3 != ""
      Push $3
      Call ${un}IsThisProgram
      Pop $1
    ${EndIf}
    ${If} $1 = 1
      StrCpy $4 "own"
    ${ElseIf} $5 != 1
      Push $0
      Call ${un}FileIsGone
      Pop $1
      ${If} $1 = 1
      ${AndIf} $3 != ""
        Push $3
        Call ${un}FileIsGone
        Pop $1
      ${EndIf}
      ${IfThen} $1 = 1 ${|} StrCpy $4 "stale" ${|}
    ${EndIf}
  ${ElseIf} $0 != ""
    ${Do}
      StrCpy $1 $0 1 -1
      ${IfThen} $1 != " " ${|} ${ExitDo} ${|}
      StrCpy $0 $0 -1
    ${Loop}
    ; Each run of words up to a blank, and the whole text last. A run longer
    ; than this copy's path and than any path the ANSI file calls take can be
    ; neither: the search stops there, so that a text of many words costs no
    ; more than one of a few.
    StrLen $3 "$INSTDIR\Quorvane.exe"
    ${IfThen} $3 < ${MAX_PATH} ${|} IntOp $3 ${MAX_PATH} - 1 ${|}
    StrCpy $1 0
    ${Do}
      IntOp $1 $1 + 1
      ${IfThen} $1 > $3 ${|} ${ExitDo} ${|}
      StrCpy $2 $0 1 $1
      ${If} $2 == " "
      ${OrIf} $2 == ""
        StrCpy $2 $0 $1
        Push $2
        Call ${un}IsThisProgram
        Pop $2
        ${If} $2 = 1
          StrCpy $4 "own"
          ${ExitDo}
        ${EndIf}
        StrCpy $2 $0 1 $1
        ${IfThen} $2 == "" ${|} ${ExitDo} ${|}
      ${EndIf}
    ${Loop}
  ${EndIf}
  StrCpy $0 $4
  Pop $4
  Pop $3
  Pop $2
  Pop $1
  Exch
  Pop $5
  Exch $0
FunctionEnd

; 1 when the path on the stack names this installation's Quorvane.exe, as
; Windows compares file names: the same text, letter case aside, or, for a
; full path on a fixed local drive, the same once short (8.3) parts are made
; long (SameFile). No other path is looked up: a share that cannot be reached
; would keep the installer waiting, a floppy drive without a disk ask for one.
Function ${un}IsThisProgram
  Exch $0
  Push $1
  StrCpy $1 0
  ${If} $0 == "$INSTDIR\Quorvane.exe"
    StrCpy $1 1
  ${Else}
    Push $0
    Call ${un}OnFixedDrive
    Pop $1
    ${If} $1 = 1
      Push $0
      Push "$INSTDIR\Quorvane.exe"
      Call ${un}SameFile
      Pop $1
    ${EndIf}
  ${EndIf}
  StrCpy $0 $1
  Pop $1
  Exch $0
FunctionEnd

; 1 when the path on the stack is a full path on a fixed local drive
; ("C:\...", where GetDriveTypeA says DRIVE_FIXED), else 0.
Function ${un}OnFixedDrive
  Exch $0
  Push $1
  StrCpy $1 $0 2 1
  ${If} $1 == ":\"
    StrCpy $1 $0 3
    System::Call 'kernel32::GetDriveTypeA(t r1) i .r1'
  ${Else}
    StrCpy $1 0
  ${EndIf}
  ${If} $1 = ${DRIVE_FIXED}
    StrCpy $0 1
  ${Else}
    StrCpy $0 0
  ${EndIf}
  Pop $1
  Exch $0
FunctionEnd

; 1 when the file on the stack is provably gone, else 0: its full path, shorter
; than MAX_PATH, is on a fixed local drive, and the system reports the file or
; a folder on its path missing (ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND).
; Anything else it cannot tell: a network share, a removable, CD or RAM drive,
; a letter with no drive behind it now, a disk that is not ready, access
; denied, a name too long may all hide a file that is there for the users who
; log on.
Function ${un}FileIsGone
  Exch $0
  Push $1
  Push $2
  StrLen $1 $0
  ${If} $1 < ${MAX_PATH}
    Push $0
    Call ${un}OnFixedDrive
    Pop $1
  ${Else}
    StrCpy $1 0
  ${EndIf}
  ${If} $1 = 1
    StrCpy $1 0
    System::Call 'kernel32::GetFileAttributesA(t r0) i .r0 ?e'
    Pop $2 ; its last error
    ${If} $0 = ${INVALID_FILE_ATTRIBUTES}
      ${If} $2 = ${ERROR_FILE_NOT_FOUND}
      ${OrIf} $2 = ${ERROR_PATH_NOT_FOUND}
        StrCpy $1 1
      ${EndIf}
    ${EndIf}
  ${EndIf}
  StrCpy $0 $1
  Pop $2
  Pop $1
  Exch $0
FunctionEnd

; Removes the start-with-Windows entry when the verdict on the stack (of
; RunEntryOwner) is "own", "empty" or "stale".
Function ${un}RemoveRunEntry
  Exch $0
  ${If} $0 == "empty"
    DeleteRegValue HKLM "${RUN_KEY}" "${RUN_VALUE}"
  ${ElseIf} $0 == "own"
    DeleteRegValue HKLM "${RUN_KEY}" "${RUN_VALUE}"
    DetailPrint "Quorvane no longer starts with Windows"
  ${ElseIf} $0 == "stale"
    DeleteRegValue HKLM "${RUN_KEY}" "${RUN_VALUE}"
    DetailPrint "Removed the start-with-Windows entry of a Quorvane that is no longer there"
  ${EndIf}
  Pop $0
FunctionEnd

; Deletes a file that a program that just ended may still hold for a moment:
; tries for about five seconds (the details show the first try). Leaves 1
; when the file is gone, else 0.
Function ${un}DeleteInTime
  Exch $0
  Push $1
  StrCpy $1 0
  ${Do}
    Delete "$0"
    SetDetailsPrint none
    ${IfNot} ${FileExists} "$0"
      StrCpy $1 1
      ${ExitDo}
    ${EndIf}
    ${If} $1 >= 20
      StrCpy $1 0
      ${ExitDo}
    ${EndIf}
    IntOp $1 $1 + 1
    Sleep 250
  ${Loop}
  SetDetailsPrint both
  StrCpy $0 $1
  Pop $1
  Exch $0
FunctionEnd

; Moves the file on the stack aside, within its folder, to a name of its own:
; <name>.<n>.old with the first n from 1 that no file has. Leaves that name,
; or "" when it could not be moved. A name of its own, because a file that an
; earlier update or removal moved aside may still be in use under such a name
; until the next restart.
Function ${un}MoveAside
  Exch $0
  Push $1
  Push $2
  StrCpy $1 1
  StrCpy $2 ""
  ${Do}
    ${IfNot} ${FileExists} "$0.$1.old"
      ClearErrors
      Rename "$0" "$0.$1.old"
      ${IfNot} ${Errors}
        StrCpy $2 "$0.$1.old"
      ${EndIf}
      ${ExitDo}
    ${EndIf}
    IntOp $1 $1 + 1
  ${LoopUntil} $1 > ${ASIDE_AT_MOST}
  StrCpy $0 $2
  Pop $2
  Pop $1
  Exch $0
FunctionEnd

; Has the file on the stack deleted at the next restart, and says so in the
; details. Windows NT: MoveFileExA with MOVEFILE_DELAY_UNTIL_REBOOT adds it to
; the Session Manager's PendingFileRenameOperations (HKLM, so it takes an
; administrator, which the installer and the uninstaller run as); no restart
; is asked for: nothing waits for it but the file. Windows 9x, which has no
; such call: NSIS's Delete /REBOOTOK, which writes it into WININIT.INI.
Function ${un}ScheduleDeletion
  Exch $0
  Push $1
  ${If} ${IsNT}
    System::Call 'kernel32::MoveFileExA(t r0, p 0, i ${MOVEFILE_DELAY_UNTIL_REBOOT}) i .r1'
  ${Else}
    Delete /REBOOTOK "$0"
    StrCpy $1 1
  ${EndIf}
  ${If} $1 = 0
    DetailPrint "In use, and could not be set to be deleted at the next restart: $0"
  ${Else}
    DetailPrint "In use, to be deleted at the next restart: $0"
  ${EndIf}
  Pop $1
  Pop $0
FunctionEnd

; Asks the user to free the file on the stack so that it can be moved or
; deleted. Leaves 1 for Retry, 0 for Cancel (a silent run cancels). Once this
; setup program has ended Quorvane, what still holds the file is another
; program, and exiting Quorvane cannot help: the box says so.
Function ${un}AskToExit
  Exch $0
  ${If} $WasRunning == 1
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$0 is in use by another program: \
      Quorvane itself has been ended. Close the program that holds the file (a virus \
      scanner or a backup program may, for a while), then click Retry." \
      /SD IDCANCEL IDRETRY retry
  ${Else}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$0 is in use. Exit Quorvane (its menu in \
      the notification area, Exit), then click Retry." /SD IDCANCEL IDRETRY retry
  ${EndIf}
  StrCpy $0 0
  Goto done
  retry:
  StrCpy $0 1
  done:
  Exch $0
FunctionEnd
!macroend
!insertmacro SharedFunctions ""
!insertmacro SharedFunctions "un."

; --- the installer -----------------------------------------------------------

Section "Quorvane" SecProgram
  SectionIn RO
  SetShellVarContext all
  Call EndRunningCopy
  SetOutPath "$INSTDIR"
  Call SwapInProgram
  WriteUninstaller "$INSTDIR\uninstall.exe"
  ; An uninstaller that an earlier removal moved aside (see un.RemoveThroughCopy).
  Delete "$INSTDIR\uninstall.exe.*.old"

  CreateShortCut "$SMPROGRAMS\Quorvane.lnk" "$INSTDIR\Quorvane.exe" "" \
    "$INSTDIR\Quorvane.exe" 0 SW_SHOWNORMAL "" "Keeps memory free"

  WriteRegStr HKLM "${UNINST_KEY}" "DisplayName" "Quorvane"
  WriteRegStr HKLM "${UNINST_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINST_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINST_KEY}" "DisplayIcon" "$INSTDIR\Quorvane.exe,0"
  WriteRegStr HKLM "${UNINST_KEY}" "InstallLocation" "$INSTDIR"
  ; Run in place (_?=), so that the program these start ends only when the
  ; removal has (see un.onInit).
  WriteRegStr HKLM "${UNINST_KEY}" "UninstallString" `"$INSTDIR\uninstall.exe" _?=$INSTDIR`
  WriteRegStr HKLM "${UNINST_KEY}" "QuietUninstallString" \
    `"$INSTDIR\uninstall.exe" /S _?=$INSTDIR`
  WriteRegDWORD HKLM "${UNINST_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINST_KEY}" "NoRepair" 1
  WriteRegDWORD HKLM "${UNINST_KEY}" "EstimatedSize" $InstalledKB
SectionEnd

; Puts the new program in place of the installed one so that a failure at any
; step before the new one has its name leaves the installed copy as it was:
; the new one goes in beside it as Quorvane.exe.new, the old one moves aside
; to a name of its own (see MoveProgramAside), the new one takes its name, and
; only then is the old one deleted. On a failure until then the old one goes
; back, a copy that was ended is started again, and the installation stops
; with exit code SETUP_EXIT_STOPPED and says so (in a box when it has
; windows); nothing else has been changed at that point.
;
; Once the new one is in place the update has succeeded, whatever becomes of
; the old file: a Quorvane that still runs from it (in another user's session,
; which the request to end does not reach) keeps it in use until it ends, and
; Windows lets a running program's file be renamed, not deleted. So that file
; stays aside under its own name and is deleted at the next restart; such a
; copy runs on until its user logs off, and the new one starts at their next
; logon. What earlier updates left aside and nothing holds any more goes
; first.
Function SwapInProgram
  SetOverwrite on
  ; Without Quorvane.exe (an update that could put back neither file), a file
  ; aside may be the only copy of the program: kept until one is in place.
  StrCpy $2 0 ; 1 when files aside are left until the new one is in place
  ${If} ${FileExists} "$INSTDIR\Quorvane.exe"
    Delete "$INSTDIR\Quorvane.exe.*.old"
    Delete "$INSTDIR\Quorvane.exe.old" ; the one name that updates used before
  ${Else}
    StrCpy $2 1
  ${EndIf}
  StrCpy $1 "" ; the old one's name aside
  ClearErrors
  File "/oname=Quorvane.exe.new" "${PROGRAM}"
  ${If} ${Errors}
    Goto failed
  ${EndIf}
  ${If} ${FileExists} "$INSTDIR\Quorvane.exe"
    Push "$INSTDIR\Quorvane.exe"
    Call MoveProgramAside
    Pop $1
    ${If} $1 == ""
      Goto failed
    ${EndIf}
  ${EndIf}
  ClearErrors
  Rename "$INSTDIR\Quorvane.exe.new" "$INSTDIR\Quorvane.exe"
  ${If} ${Errors}
    Goto putBack
  ${EndIf}
  ${If} $1 != ""
    Push $1
    Call DeleteInTime
    Pop $0
    ${If} $0 != 1
      Push $1
      Call ScheduleDeletion
    ${EndIf}
  ${EndIf}
  ; Now that a program has the name, what was kept aside for want of one goes.
  ${If} $2 = 1
    Delete "$INSTDIR\Quorvane.exe.*.old"
    Delete "$INSTDIR\Quorvane.exe.old"
  ${EndIf}
  Return
  putBack:
!ifdef TEST_PUT_BACK_GATE
  ; Only in a test build: tests/e2e/install_test.py makes a separate installer
  ; with makensis /DTEST_PUT_BACK_GATE=<file>, and scripts/release.sh never
  ; defines it. That installer waits here until the file exists, so that the
  ; test can hold the file aside first: the put-back below follows the move
  ; aside at once, and nothing else makes it meet a held file every time.
  ${Do}
    ${IfThen} ${FileExists} "${TEST_PUT_BACK_GATE}" ${|} ${ExitDo} ${|}
    Sleep 50
  ${Loop}
!endif
  ${If} $1 != ""
    ; Just moved, so nothing should hold it; a scanner might for a moment.
    StrCpy $0 0
    ${Do}
      ClearErrors
      Rename "$1" "$INSTDIR\Quorvane.exe"
      ${IfNot} ${Errors}
      ${OrIf} $0 >= 20
        ${ExitDo}
      ${EndIf}
      IntOp $0 $0 + 1
      Sleep 250
    ${Loop}
    ; Not even that: a copy under the old name, from the file aside, which
    ; stays where it is.
    ${IfNot} ${FileExists} "$INSTDIR\Quorvane.exe"
      System::Call 'kernel32::CopyFileA(t r1, t "$INSTDIR\Quorvane.exe", i 1) i .r0'
    ${EndIf}
  ${EndIf}
  failed:
  Delete "$INSTDIR\Quorvane.exe.new"
  ${If} $1 != ""
  ${AndIfNot} ${FileExists} "$INSTDIR\Quorvane.exe"
    ; No file has the program's name: the installed Quorvane is in the file
    ; aside, which no update deletes while Quorvane.exe is missing.
    MessageBox MB_OK|MB_ICONSTOP "Quorvane.exe could not be replaced, and the installed \
      Quorvane could not be put back under its name: it is now $1. Close the program that \
      holds these files, then run this setup program again." /SD IDOK
    SetErrorLevel ${SETUP_EXIT_STOPPED}
    Abort "Quorvane.exe could not be replaced; the installed Quorvane is now $1."
  ${EndIf}
  ${IfNot} ${FileExists} "$INSTDIR\Quorvane.exe"
    ; There was none when this update began: an earlier one could put back
    ; neither file, and the installed Quorvane is still in a file aside, which
    ; stays; or nothing was installed here yet.
    ${If} ${FileExists} "$INSTDIR\Quorvane.exe.*.old"
      MessageBox MB_OK|MB_ICONSTOP "Quorvane.exe could not be put in place: the installed \
        Quorvane is still in $INSTDIR under the name an earlier update set it aside to \
        (Quorvane.exe.<number>.old). Close the program that holds these files, then run \
        this setup program again." /SD IDOK
    ${Else}
      MessageBox MB_OK|MB_ICONSTOP "Quorvane.exe could not be put in place in $INSTDIR. Close \
        the program that holds Quorvane.exe.new there, then run this setup program again." \
        /SD IDOK
    ${EndIf}
    SetErrorLevel ${SETUP_EXIT_STOPPED}
    Abort "Quorvane.exe could not be put in place."
  ${EndIf}
  ${If} $WasRunning == 1 ; ended, but not replaced: it runs on as it was
    Call StartProgram
  ${EndIf}
  MessageBox MB_OK|MB_ICONSTOP "Quorvane.exe could not be replaced: the installed Quorvane \
    is kept as it was." /SD IDOK
  SetErrorLevel ${SETUP_EXIT_STOPPED}
  Abort "Quorvane.exe could not be replaced: nothing was changed."
FunctionEnd

; Moves the installed Quorvane.exe (the file on the stack) aside to a name of
; its own (MoveAside), so that a Quorvane still running from it cannot keep
; the new program from its name, nor an old file that is still in use under
; a fixed name keep the next update out. Windows NT renames a running
; program's file; what makes this fail is a program that holds the file open
; without sharing its deletion (a virus scanner, for a moment), or Windows 9x,
; which does not rename a running program's file (it has one session, whose
; Quorvane has been asked to end). It tries for about five seconds, then asks
; the user to exit Quorvane and retry. Leaves the name aside, or "" when the
; user cancelled (a silent run cancels).
Function MoveProgramAside
  Exch $0
  Push $1
  Push $2
  ${Do}
    StrCpy $1 0
    ${Do}
      Push $0
      Call MoveAside
      Pop $2
      ${If} $2 != ""
      ${OrIf} $1 >= 20
        ${ExitDo}
      ${EndIf}
      IntOp $1 $1 + 1
      Sleep 250
    ${Loop}
    ${IfThen} $2 != "" ${|} ${ExitDo} ${|}
    Push $0
    Call AskToExit
    Pop $1
    ${IfThen} $1 != 1 ${|} ${ExitDo} ${|}
  ${Loop}
  StrCpy $0 $2
  Pop $2
  Pop $1
  Exch $0
FunctionEnd

Section "Start Quorvane automatically with Windows" SecAutoRun
  WriteRegStr HKLM "${RUN_KEY}" "${RUN_VALUE}" `"$INSTDIR\Quorvane.exe"`
  DetailPrint "Quorvane starts with Windows"
SectionEnd

Section "-Finish"
  ${IfNot} ${SectionIsSelected} ${SecAutoRun}
    Call RunEntryOwner
    Call RemoveRunEntry
  ${EndIf}
  ${If} $WasRunning == 1
    Call StartProgram
  ${EndIf}
SectionEnd

; Starts the installed program as the logged-on user, never with the
; installer's administrator rights. Windows gives a new process the access
; token of the process that creates it ("the new process runs in the security
; context of the calling process"): on Windows Vista and later a Quorvane that
; the installer started itself would run elevated, with the machine's settings
; key instead of the user's virtualised copy of it, and no start from the Start
; menu could reach it. So the program is handed to the shell: explorer.exe,
; given a file while Explorer runs as the desktop's shell, passes it to that
; Explorer and ends, and the shell, which runs with the logged-on user's own
; (unelevated) token, starts the program with it, as it starts anything the
; user opens. With no Explorer running as the shell nothing is started (a new
; Explorer would run elevated itself): $NoShell says so to the finish page.
; Windows 9x, NT 4, 2000 and XP have no such split: the installer starts it.
!macro StartFunctions un
Function ${un}StartProgram
  ${If} $Started == 1
    Return
  ${EndIf}
  ${If} ${AtLeastWinVista}
    Call ${un}ShellIsExplorer
    Pop $0
    ${If} $0 != 1
      StrCpy $NoShell 1
      DetailPrint "Quorvane was not started: no Windows shell runs to start it as you"
      Return
    ${EndIf}
    Exec `"$WINDIR\explorer.exe" "$INSTDIR\Quorvane.exe"`
  ${Else}
    Exec `"$INSTDIR\Quorvane.exe"`
  ${EndIf}
  StrCpy $Started 1
FunctionEnd

; 1 on the stack when Explorer runs as this desktop's shell: the shell's
; desktop window, or else its taskbar, belongs to the explorer.exe of the
; Windows folder (or of the system folder, where Wine keeps its own).
Function ${un}ShellIsExplorer
  Push $0
  Push $1
  System::Call 'user32::GetShellWindow() p .r0'
  ${If} $0 = 0 ; none, or a system without the call
    FindWindow $0 "Shell_TrayWnd"
  ${EndIf}
  StrCpy $1 0
  ${If} $0 <> 0
    System::Call 'user32::GetWindowThreadProcessId(p r0, *i .r0)'
    Push $0
    Call ${un}ImageOfProcess
    Pop $0
    ${If} $0 != ""
      Push $0
      Push "$WINDIR\explorer.exe"
      Call ${un}SameFile
      Pop $1
      ${If} $1 != 1
        Push $0
        Push "$SYSDIR\explorer.exe"
        Call ${un}SameFile
        Pop $1
      ${EndIf}
    ${EndIf}
  ${EndIf}
  StrCpy $0 $1
  Pop $1
  Exch $0
FunctionEnd
!macroend
; The uninstaller starts again a Quorvane it ended when the removal stops.
!insertmacro StartFunctions ""
!insertmacro StartFunctions "un."

; The finish page offers to start Quorvane only when it is not running again
; already, and when there is a shell to start it as the user; without one it
; says so.
Function FinishPageShow
  ${If} $Started != 1
  ${AndIf} ${AtLeastWinVista}
    Call ShellIsExplorer
    Pop $0
    ${If} $0 != 1
      StrCpy $NoShell 1
    ${EndIf}
  ${EndIf}
  ${If} $Started == 1
  ${OrIf} $NoShell == 1
    SendMessage $mui.FinishPage.Run ${BM_SETCHECK} ${BST_UNCHECKED} 0
    ShowWindow $mui.FinishPage.Run ${SW_HIDE}
  ${EndIf}
  ${If} $Updating != ""
    StrCpy $R9 "Quorvane has been updated to ${VERSION}."
  ${Else}
    StrCpy $R9 "Quorvane has been installed on your computer."
  ${EndIf}
  ${If} $NoShell == 1
  ${AndIf} $Started != 1
    StrCpy $R9 "$R9 It was not started: no Windows shell (Explorer) runs to start it as you, \
      and the setup program does not start it with its administrator rights.$\r$\n$\r$\n\
      Start Quorvane from the Start menu."
  ${EndIf}
  ; Old program files that are still in use stay, moved aside, until Windows
  ; restarts: what holds one is a Quorvane that the update could not end (one
  ; in another user's session), which runs on from that file until it ends.
  StrCpy $R8 ""
  FindFirst $0 $1 "$INSTDIR\Quorvane.exe.*.old"
  ${DoWhile} $1 != ""
    StrCpy $R8 "$R8$\r$\n$INSTDIR\$1"
    FindNext $0 $1
  ${Loop}
  FindClose $0
  ${If} $R8 != ""
    StrCpy $R9 "$R9$\r$\n$\r$\nA Quorvane that could not be ended (one in another user's \
      session, say) runs on from its old file until it ends. These old files are still in \
      use, and are deleted when Windows restarts:$R8"
    ; The text runs longer than the page's box for it: the box grows by four
    ; times the check box's height, and the check box moves down as much.
    System::Call "*(i 0, i 0, i 0, i 0) p .r2"
    System::Call "user32::GetWindowRect(p $mui.FinishPage.Run, p r2)"
    System::Call "user32::MapWindowPoints(p 0, p $mui.FinishPage, p r2, i 2)"
    System::Call "*$2(i .r3, i .r4, i, i .r6)"
    IntOp $5 $6 - $4
    IntOp $5 $5 * 4
    IntOp $4 $4 + $5
    System::Call "user32::SetWindowPos(p $mui.FinishPage.Run, p 0, i r3, i r4, i 0, i 0, i 0x15)"
    System::Call "user32::GetWindowRect(p $mui.FinishPage.Text, p r2)"
    System::Call "*$2(i .r3, i .r4, i .r7, i .r6)"
    IntOp $3 $7 - $3
    IntOp $6 $6 - $4
    IntOp $6 $6 + $5
    System::Call "user32::SetWindowPos(p $mui.FinishPage.Text, p 0, i 0, i 0, i r3, i r6, i 0x16)"
    System::Free $2
  ${EndIf}
  SendMessage $mui.FinishPage.Text ${WM_SETTEXT} 0 "STR:$R9$\r$\n$\r$\nClick Finish to close Setup."
FunctionEnd

;--- The components page's check boxes at the screen's DPI

; Draws the check box of one state of the tree's pictures: $3 is a picture's
; size, $R0 the box's, $R1 its inset, $5 the drawing's DC, $9 a RECT.
!macro DrawCheckState INDEX FLAGS
  IntOp $R3 ${INDEX} * $3
  IntOp $R3 $R3 + $R1
  IntOp $R4 $R3 + $R0
  IntOp $R5 $R1 + $R0
  System::Call "*$9(i $R3, i $R1, i $R4, i $R5)"
  System::Call "user32::DrawFrameControl(p r5, p r9, i 4, i ${FLAGS})" ; DFC_BUTTON
!macroend

; NSIS draws the check boxes of the components from pictures of 16 pixels at
; every DPI, 13-pixel boxes beside the larger text of a larger DPI. There they
; are drawn again here at the screen's scale, as the system draws a check box
; (DrawFrameControl, which every Windows has), in NSIS's six states: none, off,
; on, partly on, off and fixed, on and fixed. Magenta shows through, as in
; NSIS's own pictures.
Function ComponentsPageShow
  ; An update says so, with the version it replaces, before anything is done.
  ReadRegStr $0 HKLM "${UNINST_KEY}" "UninstallString"
  ${If} $0 != ""
    ReadRegStr $Updating HKLM "${UNINST_KEY}" "DisplayVersion"
    ${If} $Updating == ""
      StrCpy $Updating "?"
      StrCpy $1 "Quorvane"
    ${Else}
      StrCpy $1 "Quorvane $Updating"
    ${EndIf}
    SendMessage $mui.ComponentsPage.Text ${WM_SETTEXT} 0 "STR:$1 is installed in $INSTDIR: it \
      will be updated to ${VERSION}. If it is running, it is ended when you click Update, \
      and started again once the update is done."
    GetDlgItem $1 $HWNDPARENT 1
    SendMessage $1 ${WM_SETTEXT} 0 "STR:&Update"
  ${EndIf}
  FindWindow $0 "#32770" "" $HWNDPARENT
  GetDlgItem $0 $0 1032 ; the tree of components
  System::Call "user32::GetDC(p 0) p .r1"
  System::Call "gdi32::GetDeviceCaps(p r1, i 90) i .r2" ; LOGPIXELSY
  ${If} $2 > 96
    IntOp $3 $2 * 16
    IntOp $3 $3 / 96
    IntOp $4 $3 * 6
    IntOp $R0 $3 * 13
    IntOp $R0 $R0 / 16
    IntOp $R1 $3 - $R0
    IntOp $R1 $R1 / 2
    System::Call "gdi32::CreateCompatibleDC(p r1) p .r5"
    System::Call "gdi32::CreateCompatibleBitmap(p r1, i r4, i r3) p .r6"
    System::Call "gdi32::SelectObject(p r5, p r6) p .r7"
    System::Call "*(i 0, i 0, i r4, i r3) p .r9"
    System::Call "gdi32::CreateSolidBrush(i 0xFF00FF) p .r8"
    System::Call "user32::FillRect(p r5, p r9, p r8)"
    System::Call "gdi32::DeleteObject(p r8)"
    !insertmacro DrawCheckState 1 0x000 ; DFCS_BUTTONCHECK
    !insertmacro DrawCheckState 2 0x400 ; DFCS_CHECKED
    !insertmacro DrawCheckState 3 0x408 ; DFCS_BUTTON3STATE | DFCS_CHECKED
    !insertmacro DrawCheckState 4 0x100 ; DFCS_INACTIVE
    !insertmacro DrawCheckState 5 0x500 ; DFCS_CHECKED | DFCS_INACTIVE
    System::Free $9
    System::Call "gdi32::SelectObject(p r5, p r7)"
    System::Call "gdi32::DeleteDC(p r5)"
    ; ILC_COLOR32 | ILC_MASK
    System::Call "comctl32::ImageList_Create(i r3, i r3, i 0x21, i 6, i 0) p .r8"
    System::Call "comctl32::ImageList_AddMasked(p r8, p r6, i 0xFF00FF)"
    System::Call "gdi32::DeleteObject(p r6)"
    SendMessage $0 0x1109 2 $8 ; TVM_SETIMAGELIST, TVSIL_STATE
  ${EndIf}
  System::Call "user32::ReleaseDC(p 0, p r1)"
FunctionEnd

Function .onInit
  ; Never elsewhere (not even with /D=): see the top of this file.
  StrCpy $INSTDIR "$PROGRAMFILES\Quorvane"
  !insertmacro RequireAdmin
  ; What the installation takes on disk, the program and the uninstaller, is
  ; one figure for the components page's "Space required" and the Add/Remove
  ; Programs entry. NSIS's own estimate of the uninstaller is far off, so the
  ; uninstaller is written once here to be measured.
  InitPluginsDir
  WriteUninstaller "$PLUGINSDIR\uninstall.exe"
  FileOpen $0 "$PLUGINSDIR\uninstall.exe" r
  FileSeek $0 0 END $1
  FileClose $0
  Delete "$PLUGINSDIR\uninstall.exe"
  IntOp $1 $1 + ${PROGRAM_BYTES}
  IntOp $1 $1 + 1023
  IntOp $InstalledKB $1 / 1024
  SectionSetSize ${SecProgram} $InstalledKB
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/AUTORUN=" $1
  ${If} ${Errors}
    ; An update keeps the choice the installed copy has; a new installation
    ; starts with it. An entry that starts a Quorvane that is gone (one since
    ; moved) shows that it was meant to start: the update's entry replaces it.
    ReadRegStr $2 HKLM "${UNINST_KEY}" "UninstallString"
    Call RunEntryOwner
    Pop $3
    ${If} $2 != ""
    ${AndIf} $3 != "own"
    ${AndIf} $3 != "stale"
      StrCpy $1 0
    ${Else}
      StrCpy $1 1
    ${EndIf}
  ${EndIf}
  ${If} $1 == 1
    !insertmacro SelectSection ${SecAutoRun}
  ${ElseIf} $1 == 0
    !insertmacro UnselectSection ${SecAutoRun}
  ${Else}
    MessageBox MB_OK|MB_ICONSTOP "Unknown value of /AUTORUN: $1 (1 or 0)" /SD IDOK
    SetErrorLevel ${SETUP_EXIT_STOPPED}
    Quit
  ${EndIf}
FunctionEnd

; --- the uninstaller ---------------------------------------------------------

; Removes the user's virtualised copy of the settings in one registry view
; ("" or "WOW6432Node\"), and the vendor's key above it once that is empty.
!macro RemoveVirtualCopy view
  DeleteRegKey HKCU "${VIRTUAL_STORE}\${view}${SETTINGS_BELOW_SOFTWARE}"
  DeleteRegKey /ifempty HKCU "${VIRTUAL_STORE}\${view}${VENDOR_KEY}"
!macroend

Function un.onInit
  !insertmacro RequireAdmin
  ; Only the exact switch removes the settings; anything joined to it is a
  ; mistake that must not remove them, nor keep them quietly.
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/REMOVESETTINGS" $1
  ${IfNot} ${Errors}
  ${AndIf} $1 != ""
    MessageBox MB_OK|MB_ICONSTOP "Unknown switch /REMOVESETTINGS$1 (/REMOVESETTINGS alone \
      removes the settings): nothing was removed." /SD IDOK
    SetErrorLevel ${SETUP_EXIT_STOPPED}
    Quit
  ${EndIf}
  Push $EXEDIR
  Push $INSTDIR
  Call un.SameFile
  Pop $0
  ${If} $0 = 1
    Call un.RemoveThroughCopy
  ${EndIf}
FunctionEnd

; The uninstaller in the installation folder, run in place (the entry's
; commands pass _?=), cannot delete its own file while it runs, and whoever
; started it waits for it (a deployment tool reads its exit code as the
; outcome). So it copies itself to a temporary folder, runs the copy in place
; of itself with the same switches and waits for it: the copy removes
; everything but this file. Then, when the removal succeeded, this file leaves
; the folder (Windows NT lets a running program's file be renamed, not
; deleted) for the temporary folder, to be deleted at the next restart with
; that folder, and the installation folder goes once it is empty. Where the
; temporary folder is on another drive, the file moves aside within its folder
; to a name of its own instead, and both go at the next restart. Only where a
; running program's file cannot be renamed at all (Windows 9x; Wine) is it
; deleted at the restart by its own name, which takes with it the uninstaller
; of a reinstallation made before the restart. It ends with the copy's exit
; code, never returning. NSIS deletes the temporary folder ($PLUGINSDIR) and
; the copy as it ends.
Function un.RemoveThroughCopy
  InitPluginsDir
  ${GetParameters} $0
  StrCpy $1 ""
  System::Call 'kernel32::CopyFileA(t "$EXEPATH", t "$PLUGINSDIR\Un.exe", i 1) i .r2'
  ${If} $2 <> 0
    ; Not in the folder it removes: a working folder there would keep it.
    SetOutPath "$PLUGINSDIR"
    ClearErrors
    ExecWait `"$PLUGINSDIR\Un.exe" $0 _?=$INSTDIR` $1
    ${If} ${Errors}
      StrCpy $1 ""
    ${EndIf}
    SetOutPath "$TEMP"
  ${EndIf}
  ${If} $1 == ""
    MessageBox MB_OK|MB_ICONSTOP "The uninstaller could not run its copy in $PLUGINSDIR: \
      nothing was removed." /SD IDOK
    StrCpy $1 ${SETUP_EXIT_STOPPED}
  ${ElseIf} $1 = ${SETUP_EXIT_DONE}
  ${AndIf} ${FileExists} "$EXEPATH"
    ClearErrors
    Rename "$EXEPATH" "$PLUGINSDIR\uninstall.exe"
    ${If} ${Errors}
      Push "$EXEPATH"
      Call un.MoveAside
      Pop $2
      ${IfThen} $2 == "" ${|} StrCpy $2 "$EXEPATH" ${|}
      Push $2
      Call un.ScheduleDeletion
      RMDir /REBOOTOK "$INSTDIR"
    ${Else}
      Delete /REBOOTOK "$PLUGINSDIR\uninstall.exe"
      RMDir /REBOOTOK "$PLUGINSDIR"
      RMDir "$INSTDIR"
    ${EndIf}
  ${EndIf}
  SetErrorLevel $1
  Quit
FunctionEnd

; Removes Quorvane.exe. It tries to delete it for about five seconds (a
; Quorvane that just ended may hold it for a moment). A Quorvane that still
; runs keeps it in use: one in another user's session, which the request to
; end does not reach, runs on until that user logs off. Windows lets a running
; program's file be renamed, not deleted, so the file moves aside to a name of
; its own and is deleted at the next restart: not Quorvane.exe itself, which a
; reinstallation before the restart would put back, to be deleted then. When
; it cannot even be moved (a program holds it open without sharing its
; deletion; Windows 9x), the user is asked to exit Quorvane and retry. Leaves
; 1 when the file is gone from its name, 0 when the user cancelled (a silent
; run cancels).
Function un.RemoveProgramFile
  Push $0
  Push $1
  ${Do}
    Push "$INSTDIR\Quorvane.exe"
    Call un.DeleteInTime
    Pop $0
    ${IfThen} $0 = 1 ${|} ${ExitDo} ${|}
    Push "$INSTDIR\Quorvane.exe"
    Call un.MoveAside
    Pop $1
    ${If} $1 != ""
      Push $1
      Call un.ScheduleDeletion
      StrCpy $0 1
      ${ExitDo}
    ${EndIf}
    Push "$INSTDIR\Quorvane.exe"
    Call un.AskToExit
    Pop $0
    ${IfThen} $0 != 1 ${|} ${ExitDo} ${|}
  ${Loop}
  Pop $1
  Exch $0
FunctionEnd

Section "Uninstall"
  SetShellVarContext all
  Call un.EndRunningCopy
  ; Whose the start-with-Windows entry is, judged while Quorvane.exe is there
  ; to compare names with (a short name is made long only for a file that is
  ; there); the entry goes only once the removal goes ahead. Its text, read
  ; as it is stored, tells later whether someone changed it meanwhile.
  Call un.RunEntryOwner
  Pop $R0
  ReadRegStr $R1 HKLM "${RUN_KEY}" "${RUN_VALUE}"
  Call un.RemoveProgramFile
  Pop $0
  ${If} $0 != 1
    ; Ended, but not removed: it runs on as it was, as after a failed update.
    ${If} $WasRunning == 1
      Call un.StartProgram
    ${EndIf}
    SetErrorLevel ${SETUP_EXIT_STOPPED}
    Abort "Quorvane.exe is in use: nothing was removed."
  ${EndIf}
  ; What an update that could not finish may have left beside it, and what
  ; updates moved aside that nothing holds any more.
  Delete "$INSTDIR\Quorvane.exe.new"
  Delete "$INSTDIR\Quorvane.exe.old"
  Delete "$INSTDIR\Quorvane.exe.*.old"
  Delete "$INSTDIR\uninstall.exe.*.old"
  ; Ending Quorvane and deleting its file take seconds, in which an
  ; administrator or another setup program may have changed the entry: one
  ; whose text changed is judged again, as it stands now.
  ReadRegStr $R2 HKLM "${RUN_KEY}" "${RUN_VALUE}"
  ${If} $R2 S!= $R1
    Call un.RunEntryOwner
    Pop $R0
  ${EndIf}
  Push $R0
  Call un.RemoveRunEntry
  Delete "$SMPROGRAMS\Quorvane.lnk"
  DeleteRegKey HKLM "${UNINST_KEY}"
  ; (Fails while the uninstaller runs from there: then it moves itself out.)
  Delete "$INSTDIR\uninstall.exe"
  ; File by file, then the folder only if that left it empty: whatever else
  ; is in it is not the uninstaller's to delete. A Quorvane.exe still in use
  ; goes at the next restart, and the folder after it.
  RMDir "$INSTDIR"
  ${If} ${FileExists} "$INSTDIR\Quorvane.exe.*.old"
    RMDir /REBOOTOK "$INSTDIR"
  ${EndIf}

  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/REMOVESETTINGS" $1
  ${If} ${Errors}
    MessageBox MB_YESNO|MB_ICONQUESTION|MB_DEFBUTTON2 "Remove Quorvane's settings as well? \
      Keep them if you mean to install it again." /SD IDNO IDYES removeSettings
    ; Where this 32-bit program's settings are: on 64-bit Windows in the
    ; registry's 32-bit view.
    ${If} ${RunningX64}
      DetailPrint "The settings are kept under HKLM\Software\Wow6432Node\${SETTINGS_BELOW_SOFTWARE}"
    ${Else}
      DetailPrint "The settings are kept under HKLM\${SETTINGS_KEY}"
    ${EndIf}
    Goto done
  ${EndIf}
  removeSettings:
  DeleteRegKey HKLM "${SETTINGS_KEY}"
  DeleteRegKey /ifempty HKLM "${SETTINGS_PARENT}"
  ; And this user's own copy of them, where Windows kept what Quorvane saved
  ; without administrator rights. Other users' copies are in their own
  ; registry hives, which are not at hand while they are logged off. The
  ; store's keys are named as they are in the 64-bit view, whatever width the
  ; program that saved had.
  ${If} ${RunningX64}
    SetRegView 64
  ${EndIf}
  !insertmacro RemoveVirtualCopy ""
  !insertmacro RemoveVirtualCopy "WOW6432Node\"
  SetRegView default
  DetailPrint "The settings are removed"
  done:
SectionEnd
