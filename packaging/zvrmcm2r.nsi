; The Windows installer: for the current user only, no administrator rights, into
; %LOCALAPPDATA%\Programs\zvrmcm2r, a folder the user may write, where the program keeps its settings,
; log and record pages beside itself. makensis -DVERSION=... -DSOURCE=<folder with the files> -DOUTFILE=...
; A 64-bit installer for the 64-bit program (and for Wine without its 32-bit half).
Target amd64-unicode
!include "MUI2.nsh"
; The program's own icon (made by scripts/make-icons.sh) on the installer and the uninstaller; makensis reads
; it beside this script.
!define MUI_ICON "zvrmcm2r.ico"
!define MUI_UNICON "zvrmcm2r.ico"

Name "ZVR MCM2 Recorder ${VERSION}"
OutFile "${OUTFILE}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\zvrmcm2r"
InstallDirRegKey HKCU "Software\zvrmcm2r" "InstallDir"
SetCompressor /SOLID lzma

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\zvrmcm2r"

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Section "Program"
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File "${SOURCE}\zvrmcm2r.exe"
  File "${SOURCE}\README.md"
  CreateDirectory "$SMPROGRAMS\ZVR MCM2 Recorder"
  ; A GUI program: it shows no console, so the entry starts it as it is.
  CreateShortcut "$SMPROGRAMS\ZVR MCM2 Recorder\ZVR MCM2 Recorder.lnk" "$INSTDIR\zvrmcm2r.exe" "" \
    "$INSTDIR\zvrmcm2r.exe" 0 SW_SHOWNORMAL
  CreateShortcut "$SMPROGRAMS\ZVR MCM2 Recorder\Uninstall.lnk" "$INSTDIR\uninstall.exe"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  WriteRegStr HKCU "Software\zvrmcm2r" "InstallDir" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "ZVR MCM2 Recorder"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; The program's own files go; the user's settings, log and record pages in the folder stay, and with
; them the folder.
Section "Uninstall"
  SetShellVarContext current
  Delete "$INSTDIR\zvrmcm2r.exe"
  Delete "$INSTDIR\README.md"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\ZVR MCM2 Recorder\ZVR MCM2 Recorder.lnk"
  Delete "$SMPROGRAMS\ZVR MCM2 Recorder\Uninstall.lnk"
  RMDir "$SMPROGRAMS\ZVR MCM2 Recorder"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  DeleteRegKey HKCU "Software\zvrmcm2r"
  ; The log-on entry of Setup's "Start when I log on" would start a program that is gone.
  DeleteRegValue HKCU "Software\Microsoft\Windows\CurrentVersion\Run" "zvrmcm2r"
SectionEnd
