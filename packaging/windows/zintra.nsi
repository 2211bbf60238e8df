; The Windows installer of zintra, built by makensis from packaging/windows/CMakeLists.txt:
;   makensis -INPUTCHARSET UTF8 -DVERSION=1.0.0.1 -DVI_VERSION=1.0.0.1 -DSTAGE=dir -DICON=file
;            -DOUTFILE=zintra-1.0.0.1-setup.exe zintra.nsi
; STAGE holds what is installed: the stripped zintra.exe, LICENSE.txt and README.txt.
;
; It installs for the user who runs it, with no elevation, under
; %LOCALAPPDATA%\Programs\zintra with its entry in "Apps" under HKEY_CURRENT_USER; with /AllUsers,
; run by an administrator, it installs under Program Files with the entry under
; HKEY_LOCAL_MACHINE. Both take /S (silent) and /D=FOLDER (another folder, given last).
;
; An install over an earlier one of the same kind goes into the earlier one's folder; one given
; another folder with /D= (or on the folder page) installs there and then removes the earlier
; install with its own uninstaller, so that no copy is left behind without an entry in "Apps". Nothing is touched while
; a zintra runs, and a file that cannot be written fails the install. Exit statuses: 0 done,
; 32 zintra is running (nothing changed), 29 a file could not be written or the earlier install
; could not be removed, 740 all users without an administrator.

Unicode true
; A 64-bit installer for a 64-bit program: it sees the 64-bit registry and Program Files as they
; are, and it runs where only 64-bit programs run (Debian's Wine without its 32-bit part).
Target amd64-unicode
SetCompressor /SOLID lzma
; asInvoker: a per-user install must not ask for an administrator.
RequestExecutionLevel user
ManifestSupportedOS all
ManifestDPIAware true

!ifndef VERSION | VI_VERSION | STAGE | ICON | OUTFILE
  !error "VERSION, VI_VERSION, STAGE, ICON and OUTFILE are given on the command line"
!endif

!define APP zintra
!define PUBLISHER "zintra developers"
!define UNINST_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${APP}"
!define ERROR_ELEVATION_REQUIRED 740
!define ERROR_SHARING_VIOLATION 32
!define ERROR_WRITE_FAULT 29
; The program holds a mutex of this name while it runs (platform/win32/RunningMark.cpp), under
; Local\ (its session) and Global\ (every session).
!define RUNNING_MUTEX "${APP}-running"
!define SYNCHRONIZE 0x00100000
!define ERROR_ACCESS_DENIED 5

Name "${APP} ${VERSION}"
OutFile "${OUTFILE}"
BrandingText "${APP} ${VERSION}"

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_NOREBOOTSUPPORT
; "Run zintra" on the finish page, ticked: StartProgram starts it as its shortcut does.
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_FUNCTION StartProgram

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The program speaks Korean; the installer does too, and English where Windows does.
!insertmacro MUI_LANGUAGE "Korean"
!insertmacro MUI_LANGUAGE "English"

LangString NeedAdmin ${LANG_KOREAN} "모든 사용자용 설치와 제거는 관리자 권한으로 실행해야 합니다."
LangString NeedAdmin ${LANG_ENGLISH} "Installing or removing zintra for all users needs an administrator's command prompt."
LangString Running ${LANG_KOREAN} "zintra가 실행 중입니다. zintra를 닫은 뒤 [다시 시도]를 누르십시오."
LangString Running ${LANG_ENGLISH} "zintra is running. Close it, then press Retry."
LangString CannotWrite ${LANG_KOREAN} "설치하지 못했습니다. 이 파일을 쓸 수 없습니다:"
LangString CannotWrite ${LANG_ENGLISH} "zintra was not installed. This file could not be written:"
LangString EarlierStays ${LANG_KOREAN} "이전에 설치한 zintra를 제거하지 못했습니다:"
LangString EarlierStays ${LANG_ENGLISH} "The earlier install of zintra could not be removed:"

VIProductVersion "${VI_VERSION}"
VIFileVersion "${VI_VERSION}"
VIAddVersionKey /LANG=${LANG_KOREAN} "ProductName" "${APP}"
VIAddVersionKey /LANG=${LANG_KOREAN} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_KOREAN} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_KOREAN} "FileDescription" "${APP} ${VERSION} 설치"
VIAddVersionKey /LANG=${LANG_KOREAN} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_KOREAN} "LegalCopyright" "Copyright (c) 2026 ${PUBLISHER}"

Var AllUsers
; The folder of an earlier install of the same kind (per user, or all users), or "".
Var Earlier

; A file the installer cannot write is a failed install, never one skipped with "Ignore".
AllowSkipFiles off
SetOverwrite on

; All users means writing where only administrators may: it is refused up front, not half done.
!macro RequireAdmin
  UserInfo::GetAccountType
  Pop $0
  ${If} $0 != "Admin"
    MessageBox MB_OK|MB_ICONSTOP "$(NeedAdmin)" /SD IDOK
    SetErrorLevel ${ERROR_ELEVATION_REQUIRED}
    Quit
  ${EndIf}
!macroend

; Whether a zintra runs whose files this run could touch: $0 is 1 if so, 0 if not. A per-user
; install is this user's, run in this session; one for all users may be run by anyone, in any
; session. A mutex that exists but may not be opened is there all the same.
!macro MutexExists NAME
  System::Call 'kernel32::OpenMutexW(i ${SYNCHRONIZE}, i 0, w "${NAME}") p.r1 ?e'
  Pop $2
  ${If} $1 != 0
    System::Call 'kernel32::CloseHandle(p r1)'
    StrCpy $0 1
  ${ElseIf} $2 = ${ERROR_ACCESS_DENIED}
    StrCpy $0 1
  ${EndIf}
!macroend
!macro IsRunning
  StrCpy $0 0
  ${If} $AllUsers == 1
    !insertmacro MutexExists "Global\${RUNNING_MUTEX}"
  ${EndIf}
  ${If} $0 == 0
    !insertmacro MutexExists "Local\${RUNNING_MUTEX}"
  ${EndIf}
!macroend

; Before any file is touched, and again before the files are written (the user may have started
; it meanwhile): while a zintra runs the user is asked to close it, or to give up; a silent run
; gives up at once. Giving up changes nothing, and says so with its exit status.
!macro WaitUntilClosed
  ${Do}
    !insertmacro IsRunning
    ${If} $0 == 0
      ${Break}
    ${EndIf}
    ${IfNot} ${Cmd} `MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(Running)" /SD IDCANCEL IDRETRY`
      SetErrorLevel ${ERROR_SHARING_VIOLATION}
      Quit
    ${EndIf}
  ${Loop}
!macroend

; SHCTX (the registry root), $SMPROGRAMS and $LOCALAPPDATA follow the shell context.
!macro UseContext
  ${If} $AllUsers == 1
    SetShellVarContext all
    SetRegView 64
  ${Else}
    SetShellVarContext current
  ${EndIf}
!macroend

Function .onInit
  StrCpy $AllUsers 0
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/AllUsers" $R1
  ${IfNot} ${Errors}
    StrCpy $AllUsers 1
    !insertmacro RequireAdmin
  ${EndIf}
  !insertmacro UseContext
  !insertmacro WaitUntilClosed
  ; An update goes where the earlier install is (what InstallDirRegKey does, read here from the
  ; context's own root, which InstallDirRegKey cannot follow).
  ReadRegStr $Earlier SHCTX "${UNINST_KEY}" "InstallLocation"
  ; /D= sets $INSTDIR before this runs; the default is the earlier install's folder, or the
  ; context's own programs folder.
  ${If} $INSTDIR == ""
    ${If} $Earlier != ""
      StrCpy $INSTDIR $Earlier
    ${ElseIf} $AllUsers == 1
      StrCpy $INSTDIR "$PROGRAMFILES64\${APP}"
    ${Else}
      StrCpy $INSTDIR "$LOCALAPPDATA\Programs\${APP}"
    ${EndIf}
  ${EndIf}
FunctionEnd

; The size of one installed file, rounded up to whole KB, added to $R9.
!macro AddSize FILE
  FileOpen $0 "${FILE}" r
  FileSeek $0 0 END $1
  FileClose $0
  IntOp $1 $1 + 1023
  IntOp $1 $1 / 1024
  IntOp $R9 $R9 + $1
!macroend

; One file written, or the install ends with nothing more done: a File that fails asks only
; Retry or Cancel (AllowSkipFiles off), and a silent run cancels.
!macro Put NAME
  ClearErrors
  File "${STAGE}\${NAME}"
  ${If} ${Errors}
    !insertmacro Fail "$(CannotWrite) $INSTDIR\${NAME}"
  ${EndIf}
!macroend

!macro Fail TEXT
  MessageBox MB_OK|MB_ICONSTOP "${TEXT}" /SD IDOK
  SetErrorLevel ${ERROR_WRITE_FAULT}
  Quit
!macroend

; The earlier install, in another folder than this one: removed by its own uninstaller, run where
; it is (_?=) so that this waits for it and hears how it went. It leaves the user's own files and
; settings, as it does when the user removes zintra.
Function RemoveEarlier
  ${If} $Earlier == ""
  ${OrIf} $Earlier == $INSTDIR
    Return
  ${EndIf}
  ${IfNot} ${FileExists} "$Earlier\Uninstall.exe"
    ; Nothing left to remove it with: its entry is this install's now.
    Return
  ${EndIf}
  ClearErrors
  ExecWait '"$Earlier\Uninstall.exe" /S _?=$Earlier' $0
  ${If} ${Errors}
  ${OrIf} $0 != 0
    !insertmacro Fail "$(EarlierStays) $Earlier"
  ${EndIf}
  ; Run in place, it could not remove itself.
  Delete "$Earlier\Uninstall.exe"
  RMDir "$Earlier"
FunctionEnd

; The finish page's "Run zintra". An install for all users runs as an administrator, and the
; program must not: the shell, which runs as the user, opens the shortcut instead. The user's own
; install starts it itself, in the folder the shortcut names.
Function StartProgram
  ${If} $AllUsers == 1
    Exec '"$WINDIR\explorer.exe" "$SMPROGRAMS\${APP}.lnk"'
  ${Else}
    SetOutPath "$PROFILE"
    Exec '"$INSTDIR\${APP}.exe"'
  ${EndIf}
FunctionEnd

Section "zintra"
  !insertmacro WaitUntilClosed
  ; What ends the install from here on ends it with this status; done, it is 0 again.
  SetErrorLevel ${ERROR_WRITE_FAULT}
  SetOutPath "$INSTDIR"
  !insertmacro Put "${APP}.exe"
  !insertmacro Put "LICENSE.txt"
  !insertmacro Put "README.txt"
  ClearErrors
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  ${If} ${Errors}
    !insertmacro Fail "$(CannotWrite) $INSTDIR\Uninstall.exe"
  ${EndIf}
  ; Only once this install is whole: one that failed leaves the earlier one as it was. Its
  ; uninstaller takes the shortcut and the entry in "Apps" too, which are this install's next.
  Call RemoveEarlier

  ; The program writes click.html into the folder it is started in: from the Start menu that is
  ; the user's own folder, which they can write to and find, never the program's folder.
  Push $OUTDIR
  StrCpy $OUTDIR "%USERPROFILE%"
  CreateShortcut "$SMPROGRAMS\${APP}.lnk" "$INSTDIR\${APP}.exe" "" "$INSTDIR\${APP}.exe" 0
  Pop $OUTDIR

  ; "Apps" shows this size; it is what was installed, not whatever else is in the folder.
  StrCpy $R9 0
  !insertmacro AddSize "$INSTDIR\${APP}.exe"
  !insertmacro AddSize "$INSTDIR\LICENSE.txt"
  !insertmacro AddSize "$INSTDIR\README.txt"
  !insertmacro AddSize "$INSTDIR\Uninstall.exe"

  WriteRegStr SHCTX "${UNINST_KEY}" "DisplayName" "${APP}"
  WriteRegStr SHCTX "${UNINST_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINST_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr SHCTX "${UNINST_KEY}" "DisplayIcon" "$INSTDIR\${APP}.exe,0"
  WriteRegStr SHCTX "${UNINST_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINST_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr SHCTX "${UNINST_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD SHCTX "${UNINST_KEY}" "EstimatedSize" $R9
  WriteRegDWORD SHCTX "${UNINST_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINST_KEY}" "NoRepair" 1
  SetErrorLevel 0
SectionEnd

; The uninstaller's $INSTDIR is the folder it was started from. It removes the all-users install
; when HKEY_LOCAL_MACHINE's entry names that folder, and the user's own otherwise.
Function un.onInit
  StrCpy $AllUsers 0
  SetRegView 64
  ReadRegStr $R0 HKLM "${UNINST_KEY}" "InstallLocation"
  SetRegView default
  ${If} $R0 != ""
  ${AndIf} $R0 == $INSTDIR
    StrCpy $AllUsers 1
    !insertmacro RequireAdmin
  ${EndIf}
  !insertmacro UseContext
  !insertmacro WaitUntilClosed
FunctionEnd

; Only what the installer put there, file by file: the user's own files, in the program's folder or
; anywhere else (recordings, click.html pages), are not the installer's to take.
Section "Uninstall"
  !insertmacro WaitUntilClosed
  Delete "$INSTDIR\${APP}.exe"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\Uninstall.exe"
  ; Only if it is empty now.
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\${APP}.lnk"
  DeleteRegKey SHCTX "${UNINST_KEY}"
SectionEnd
