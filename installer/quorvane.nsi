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
; keeps the settings).

Unicode false
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"
!include "Sections.nsh"

!ifndef VERSION
  !searchparse /file "../resources/version.h" `#define QV_VERSION_TEXT "` VERSION `"`
!endif
!ifndef PROGRAM
  !define PROGRAM "../build/win32/Quorvane.exe"
!endif
!ifndef ICON
  !define ICON "../build/win32/resources/mainicon.ico"
!endif
!ifndef OUTFILE
  !define OUTFILE "Quorvane-${VERSION}-setup.exe"
!endif

!define PUBLISHER "The Quorvane developers"
!define UNINST_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorvane"
; The start-with-Windows entry, exactly as the program itself writes it.
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define RUN_VALUE "KOLB autorun command"
!define SETTINGS_PARENT "Software\Korvath"
!define SETTINGS_KEY "${SETTINGS_PARENT}\KOLB1008"
; How to reach a running Quorvane: its hidden utility window, and the command
; message it registers.
!define APP_WINDOW_CLASS "QuorvaneApp"
!define COMMAND_MESSAGE "Quorvane.Command"
!define COMMAND_END 2 ; end as at log-off: save the settings, remove the icon, no question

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

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_COMPONENTSPAGE_TEXT_TOP "Quorvane will be installed for everyone who uses this computer, \
  into $INSTDIR."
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
    SetErrorLevel 740 ; ERROR_ELEVATION_REQUIRED
    Quit
  ${EndIf}
!macroend

!macro SharedFunctions un
; Ends every running Quorvane as a log-off would (it saves its settings first)
; and waits for its window to go. $WasRunning becomes 1 when one ended. A
; window that does not know the command (a copy older than this protocol) is
; left alone: replacing or deleting its file then fails and the user is asked
; to exit it.
Function ${un}EndRunningCopy
  Push $0
  Push $1
  Push $2
  Push $3
  StrCpy $WasRunning 0
  StrCpy $0 0
  System::Call 'user32::RegisterWindowMessageA(t "${COMMAND_MESSAGE}") i .r0'
  StrCmp $0 0 done
  next:
    FindWindow $1 "${APP_WINDOW_CLASS}" ""
    StrCmp $1 0 done
    DetailPrint "Ending the running Quorvane"
    SendMessage $1 $0 ${COMMAND_END} 0 $2 /TIMEOUT=5000
    StrCmp $2 1 0 done ; not taken: left to the file's replacement to find out
    StrCpy $WasRunning 1
    ; The window lasts until the settings are saved: wait up to 10 s for it,
    ; then look for another copy.
    StrCpy $3 0
    wait:
      IsWindow $1 0 next
      IntOp $3 $3 + 1
      IntCmp $3 100 done 0 done
      Sleep 100
      Goto wait
  done:
  Pop $3
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

; Deletes the start-with-Windows entry, but only when it starts this copy: an
; entry for a copy elsewhere is that copy's.
Function ${un}RemoveOwnRunValue
  Push $0
  ReadRegStr $0 HKLM "${RUN_KEY}" "${RUN_VALUE}"
  ${If} $0 == `"$INSTDIR\Quorvane.exe"` ; compared without regard to case
    DeleteRegValue HKLM "${RUN_KEY}" "${RUN_VALUE}"
    DetailPrint "Quorvane no longer starts with Windows"
  ${EndIf}
  Pop $0
FunctionEnd

; Deletes a file that a program that just ended may still hold for a moment:
; tries for about five seconds, then asks the user to exit Quorvane and retry.
; Leaves 1 on the stack when the file is gone, 0 when the user cancelled (a
; silent run cancels).
Function ${un}DeleteProgramFile
  Exch $0 ; the file
  Push $1
  ${Do}
    StrCpy $1 0
    ${Do}
      Delete "$0"
      ${IfNot} ${FileExists} "$0"
      ${OrIf} $1 >= 20
        ${Break}
      ${EndIf}
      IntOp $1 $1 + 1
      Sleep 250
    ${Loop}
    ${IfNot} ${FileExists} "$0"
      StrCpy $1 1
      ${Break}
    ${EndIf}
    StrCpy $1 0
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$0 is in use. Exit Quorvane (its menu in \
      the notification area, Exit), then click Retry." /SD IDCANCEL IDRETRY retry
    ${Break}
    retry:
  ${Loop}
  StrCpy $0 $1
  Pop $1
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
  ; The new program goes in beside the old one, which is then swapped out:
  ; a failure leaves the installed copy as it was.
  SetOverwrite on
  File "/oname=Quorvane.exe.new" "${PROGRAM}"
  Push "$INSTDIR\Quorvane.exe"
  Call DeleteProgramFile
  Pop $0
  ${If} $0 != 1
    Delete "$INSTDIR\Quorvane.exe.new"
    ${If} $WasRunning == 1 ; ended, but then still held: it runs on as it was
      Call StartProgram
    ${EndIf}
    SetErrorLevel 2
    Abort "Quorvane.exe is in use: nothing was changed."
  ${EndIf}
  Rename "$INSTDIR\Quorvane.exe.new" "$INSTDIR\Quorvane.exe"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortCut "$SMPROGRAMS\Quorvane.lnk" "$INSTDIR\Quorvane.exe" "" \
    "$INSTDIR\Quorvane.exe" 0 SW_SHOWNORMAL "" "Keeps memory free"

  WriteRegStr HKLM "${UNINST_KEY}" "DisplayName" "Quorvane"
  WriteRegStr HKLM "${UNINST_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINST_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINST_KEY}" "DisplayIcon" "$INSTDIR\Quorvane.exe,0"
  WriteRegStr HKLM "${UNINST_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINST_KEY}" "UninstallString" `"$INSTDIR\uninstall.exe"`
  WriteRegStr HKLM "${UNINST_KEY}" "QuietUninstallString" `"$INSTDIR\uninstall.exe" /S`
  WriteRegDWORD HKLM "${UNINST_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINST_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${UNINST_KEY}" "EstimatedSize" $0
SectionEnd

Section "Start Quorvane automatically with Windows" SecAutoRun
  WriteRegStr HKLM "${RUN_KEY}" "${RUN_VALUE}" `"$INSTDIR\Quorvane.exe"`
  DetailPrint "Quorvane starts with Windows"
SectionEnd

Section "-Finish"
  ${IfNot} ${SectionIsSelected} ${SecAutoRun}
    Call RemoveOwnRunValue
  ${EndIf}
  ${If} $WasRunning == 1
    Call StartProgram
  ${EndIf}
SectionEnd

Function StartProgram
  ${If} $Started != 1
    Exec `"$INSTDIR\Quorvane.exe"`
    StrCpy $Started 1
  ${EndIf}
FunctionEnd

; The finish page offers to start Quorvane only when it is not running again already.
Function FinishPageShow
  ${If} $Started == 1
    SendMessage $mui.FinishPage.Run ${BM_SETCHECK} ${BST_UNCHECKED} 0
    ShowWindow $mui.FinishPage.Run ${SW_HIDE}
  ${EndIf}
FunctionEnd

Function .onInit
  ; Never elsewhere (not even with /D=): see the top of this file.
  StrCpy $INSTDIR "$PROGRAMFILES\Quorvane"
  !insertmacro RequireAdmin
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/AUTORUN=" $1
  ${If} ${Errors}
    ; An update keeps the choice the installed copy has; a new installation starts with it.
    ReadRegStr $2 HKLM "${UNINST_KEY}" "UninstallString"
    ReadRegStr $3 HKLM "${RUN_KEY}" "${RUN_VALUE}"
    ${If} $2 != ""
    ${AndIf} $3 != `"$INSTDIR\Quorvane.exe"`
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
    SetErrorLevel 2
    Quit
  ${EndIf}
FunctionEnd

; --- the uninstaller ---------------------------------------------------------

Function un.onInit
  !insertmacro RequireAdmin
FunctionEnd

Section "Uninstall"
  SetShellVarContext all
  Call un.EndRunningCopy
  Push "$INSTDIR\Quorvane.exe"
  Call un.DeleteProgramFile
  Pop $0
  ${If} $0 != 1
    SetErrorLevel 2
    Abort "Quorvane.exe is in use: nothing was removed."
  ${EndIf}
  Call un.RemoveOwnRunValue
  Delete "$SMPROGRAMS\Quorvane.lnk"
  DeleteRegKey HKLM "${UNINST_KEY}"
  Delete "$INSTDIR\uninstall.exe"
  ; File by file, then the folder only if that left it empty: whatever else
  ; is in it is not the uninstaller's to delete.
  RMDir "$INSTDIR"

  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/REMOVESETTINGS" $1
  ${If} ${Errors}
    MessageBox MB_YESNO|MB_ICONQUESTION|MB_DEFBUTTON2 "Remove Quorvane's settings as well? \
      Keep them if you mean to install it again." /SD IDNO IDYES removeSettings
    DetailPrint "The settings are kept under HKLM\${SETTINGS_KEY}"
    Goto done
  ${EndIf}
  removeSettings:
  DeleteRegKey HKLM "${SETTINGS_KEY}"
  DeleteRegKey /ifempty HKLM "${SETTINGS_PARENT}"
  DetailPrint "The settings are removed"
  done:
SectionEnd
