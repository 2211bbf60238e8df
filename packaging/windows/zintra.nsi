; The Windows installer of zintra, built by makensis from packaging/windows/CMakeLists.txt:
;   makensis -INPUTCHARSET UTF8 -DVERSION=1.0.0.1 -DVI_VERSION=1.0.0.1 -DSTAGE=dir -DICON=file
;            -DOUTFILE=zintra-1.0.0.1-setup.exe zintra.nsi
; STAGE holds what is installed: the stripped zintra.exe, LICENSE.txt and README.txt.
;
; It installs for the user who runs it, with no elevation, under
; %LOCALAPPDATA%\Programs\zintra with its entry in "Apps" under HKEY_CURRENT_USER; with /AllUsers,
; run by an administrator, it installs under Program Files with the entry under
; HKEY_LOCAL_MACHINE. Both take /S (silent) and /D=FOLDER (another folder, given last).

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

Name "${APP} ${VERSION}"
OutFile "${OUTFILE}"
BrandingText "${APP} ${VERSION}"

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_NOREBOOTSUPPORT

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

VIProductVersion "${VI_VERSION}"
VIFileVersion "${VI_VERSION}"
VIAddVersionKey /LANG=${LANG_KOREAN} "ProductName" "${APP}"
VIAddVersionKey /LANG=${LANG_KOREAN} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_KOREAN} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_KOREAN} "FileDescription" "${APP} ${VERSION} 설치"
VIAddVersionKey /LANG=${LANG_KOREAN} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_KOREAN} "LegalCopyright" "Copyright (c) 2026 ${PUBLISHER}"

Var AllUsers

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
  ; /D= sets $INSTDIR before this runs; the default is the context's own programs folder.
  ${If} $INSTDIR == ""
    ${If} $AllUsers == 1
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

Section "zintra"
  SetOutPath "$INSTDIR"
  File "${STAGE}\${APP}.exe"
  File "${STAGE}\LICENSE.txt"
  File "${STAGE}\README.txt"
  WriteUninstaller "$INSTDIR\Uninstall.exe"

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
FunctionEnd

; Only what the installer put there, file by file: the user's own files, in the program's folder or
; anywhere else (recordings, click.html pages), are not the installer's to take.
Section "Uninstall"
  Delete "$INSTDIR\${APP}.exe"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\Uninstall.exe"
  ; Only if it is empty now.
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\${APP}.lnk"
  DeleteRegKey SHCTX "${UNINST_KEY}"
SectionEnd
