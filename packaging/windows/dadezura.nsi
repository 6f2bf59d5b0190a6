; The Windows installer: a per-user installation, no administrator rights,
; into the user's programs folder (%LOCALAPPDATA%\Programs\DADezura).
; scripts/build-windows.sh builds it with makensis from the release folder:
;   makensis -DVERSION=0.1.0 -DDIST=<folder of the zip> -DICON=<dadezura.ico>
;            -DCOPYRIGHT=<LICENSE's line> -DOUTFILE=<setup.exe> [-DWITH_WINDOW]
;            dadezura.nsi
;
; The layout follows the data-file lookup of the programs: the programs in
; bin\, the sample QEL.db and dict.db in share\dadezura\, so a game's own
; files in the user's data folder (%APPDATA%\dadezura) are found first and
; survive every update and the uninstall.
;
;   <install folder>\bin\dadezura.exe, dadezura-cli.exe, dadezura-programs.dll,
;                          translations\
;   <install folder>\share\dadezura\QEL.db, dict.db
;   <install folder>\README.txt, uninstall.exe
;
; Silent use: setup.exe /S [/ASSOCIATE] [/D=folder]; uninstall.exe /S.
; The uninstaller takes back what the installer wrote (files, shortcuts, the
; uninstall entry, the file types when it set them) and nothing of the
; user's: the data folder, the settings, the undo journal and the cache stay.

Unicode true
Target amd64-unicode ; the programs are 64-bit, and so is Wine's test prefix
SetCompressor /SOLID lzma
SetCompressorDictSize 64 ; both programs in one window: what they share is packed once
ManifestDPIAware true
ManifestSupportedOS all
RequestExecutionLevel user

!macro Required name
  !ifndef ${name}
    !error "makensis needs -D${name} (see scripts/build-windows.sh)"
  !endif
!macroend
!insertmacro Required VERSION
!insertmacro Required DIST
!insertmacro Required ICON
!insertmacro Required COPYRIGHT
!insertmacro Required OUTFILE

!define PRODUCT "DADezura"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\DADezura"
!define PROG_ID "DADezura.GameText"

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include Sections.nsh

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
; An update goes where the last installation went.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT} ${VERSION} Setup"
VIAddVersionKey /LANG=0 "CompanyName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "LegalCopyright" "${COPYRIGHT}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC

!insertmacro MUI_PAGE_DIRECTORY
!ifdef WITH_WINDOW
  !insertmacro MUI_PAGE_COMPONENTS
!endif
!insertmacro MUI_PAGE_INSTFILES
!ifdef WITH_WINDOW
  !define MUI_FINISHPAGE_RUN
  !define MUI_FINISHPAGE_RUN_TEXT "$(RunWindow)"
  !define MUI_FINISHPAGE_RUN_FUNCTION StartWindow
!endif
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\README.txt"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The first language is the one shown where the system's is neither.
!insertmacro MUI_LANGUAGE "SimpChinese"
!insertmacro MUI_LANGUAGE "English"

LangString SectionMain ${LANG_SIMPCHINESE} "DADezura（窗口、命令行、示例数据文件）"
LangString SectionMain ${LANG_ENGLISH} "DADezura (window, command line, sample data files)"
LangString SectionAssociate ${LANG_SIMPCHINESE} "用 DADezura 打开 .lngs 和 .infos 文件"
LangString SectionAssociate ${LANG_ENGLISH} "Open .lngs and .infos files with DADezura"
LangString RunWindow ${LANG_SIMPCHINESE} "启动 DADezura"
LangString RunWindow ${LANG_ENGLISH} "Start DADezura"
LangString ShortcutConsole ${LANG_SIMPCHINESE} "DADezura 命令行"
LangString ShortcutConsole ${LANG_ENGLISH} "DADezura command line"
LangString ShortcutConsoleHint ${LANG_SIMPCHINESE} "打开命令提示符，可直接运行 dadezura-cli"
LangString ShortcutConsoleHint ${LANG_ENGLISH} "A command prompt where dadezura-cli runs by its name"
LangString FileTypeName ${LANG_SIMPCHINESE} "游戏文本"
LangString FileTypeName ${LANG_ENGLISH} "Game text"
LangString StillRunning ${LANG_SIMPCHINESE} "DADezura 正在运行：$\r$\n$0$\r$\n请先关闭它，再点“重试”。"
LangString StillRunning ${LANG_ENGLISH} "DADezura is running:$\r$\n$0$\r$\nClose it, then click Retry."

; The shortcuts start in the user's documents: the window saves project.ini
; in the folder it starts in, which must not be the program's.
!macro DocumentsAsStartFolder
  StrCpy $OUTDIR "$DOCUMENTS"
!macroend

; A program that runs cannot be replaced or removed: the user closes it
; first (a silent run gives up with status 2). Both programs are looked at
; before either is touched, so a running one leaves the installation whole.
!macro ProgramsClosed un
  Function ${un}ProgramsClosed
    StrCpy $1 "$INSTDIR\bin\dadezura-cli.exe"
    Call ${un}ProgramClosed
    StrCpy $1 "$INSTDIR\bin\dadezura.exe"
    Call ${un}ProgramClosed
  FunctionEnd

  ; $1 is not running: it is missing or can be opened for writing.
  Function ${un}ProgramClosed
    retry:
      IfFileExists "$1" 0 closed
      ClearErrors
      FileOpen $2 "$1" a
      IfErrors 0 opened
      StrCpy $0 "$1"
      MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(StillRunning)" /SD IDCANCEL IDRETRY retry
      Abort
    opened:
      FileClose $2
    closed:
  FunctionEnd
!macroend
!insertmacro ProgramsClosed ""
!insertmacro ProgramsClosed "un."

Section "$(SectionMain)" SecMain
  SectionIn RO
  Call ProgramsClosed

  SetOutPath "$INSTDIR\bin"
  File "${DIST}/dadezura-cli.exe"
!ifdef WITH_WINDOW
  File "${DIST}/dadezura.exe"
  File "${DIST}/dadezura-programs.dll"
  SetOutPath "$INSTDIR\bin\translations"
  File "${DIST}/translations/*.qm"
!endif
  SetOutPath "$INSTDIR\share\dadezura"
  File "${DIST}/QEL.db" "${DIST}/dict.db"
  SetOutPath "$INSTDIR"
  File "${DIST}/README.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; The Start menu: the window, and a command prompt for the companion
  ; (a console program started from a shortcut would close at once).
  CreateDirectory "$SMPROGRAMS\${PRODUCT}"
  !insertmacro DocumentsAsStartFolder
!ifdef WITH_WINDOW
  CreateShortCut "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk" "$INSTDIR\bin\dadezura.exe" "" "$INSTDIR\bin\dadezura.exe" 0
!endif
  ; Its name is in the installer's language: the uninstaller finds it by
  ; the name kept in the uninstall entry.
  WriteRegStr HKCU "${UNINSTALL_KEY}" "ConsoleShortcut" "$(ShortcutConsole).lnk"
  CreateShortCut "$SMPROGRAMS\${PRODUCT}\$(ShortcutConsole).lnk" "$SYSDIR\cmd.exe" \
    '/k title ${PRODUCT} & set "PATH=$INSTDIR\bin;%PATH%" & dadezura-cli --help' \
    "$INSTDIR\bin\dadezura-cli.exe" 0 SW_SHOWNORMAL "" "$(ShortcutConsoleHint)"
  SetOutPath "$INSTDIR"

  ; The entry of the system's list of programs, for this user.
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
!ifdef WITH_WINDOW
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\bin\dadezura.exe,0"
!else
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\bin\dadezura-cli.exe,0"
!endif
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

!ifdef WITH_WINDOW
; .lngs and .infos open in the window, for this user only. A type that
; another program had is noted in the uninstall entry and given back when
; this one is uninstalled.
!macro Associate ext
  ReadRegStr $0 HKCU "Software\Classes\${ext}" ""
  ${If} $0 != ""
  ${AndIf} $0 != "${PROG_ID}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "PreviousType${ext}" "$0"
  ${EndIf}
  WriteRegStr HKCU "Software\Classes\${ext}" "" "${PROG_ID}"
  WriteRegStr HKCU "Software\Classes\${ext}\OpenWithProgids" "${PROG_ID}" ""
!macroend

Section /o "$(SectionAssociate)" SecAssociate
  WriteRegStr HKCU "Software\Classes\${PROG_ID}" "" "$(FileTypeName)"
  WriteRegStr HKCU "Software\Classes\${PROG_ID}\DefaultIcon" "" "$INSTDIR\bin\dadezura.exe,0"
  WriteRegStr HKCU "Software\Classes\${PROG_ID}\shell\open\command" "" '"$INSTDIR\bin\dadezura.exe" "%1"'
  !insertmacro Associate ".lngs"
  !insertmacro Associate ".infos"
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "Associated" 1
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)' ; SHCNE_ASSOCCHANGED
SectionEnd

Function .onInit
  ; A silent installation takes the file types when asked for: /ASSOCIATE.
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/ASSOCIATE" $1
  ${IfNot} ${Errors}
    !insertmacro SelectSection ${SecAssociate}
  ${EndIf}
FunctionEnd

Function StartWindow
  ; Through the shortcut, so the window starts where the shortcut starts it.
  ExecShell "" "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk"
FunctionEnd
!endif

!macro Unassociate ext
  ReadRegStr $0 HKCU "Software\Classes\${ext}" ""
  ${If} $0 == "${PROG_ID}"
    ReadRegStr $1 HKCU "${UNINSTALL_KEY}" "PreviousType${ext}"
    ${If} $1 != ""
      WriteRegStr HKCU "Software\Classes\${ext}" "" "$1"
    ${Else}
      DeleteRegValue HKCU "Software\Classes\${ext}" ""
    ${EndIf}
  ${EndIf}
  DeleteRegValue HKCU "Software\Classes\${ext}\OpenWithProgids" "${PROG_ID}"
  DeleteRegKey /ifempty HKCU "Software\Classes\${ext}\OpenWithProgids"
  DeleteRegKey /ifempty HKCU "Software\Classes\${ext}"
!macroend

Section "Uninstall"
  ; While a program runs, everything stays as it is.
  Call un.ProgramsClosed
  Delete "$INSTDIR\bin\dadezura-cli.exe"
  Delete "$INSTDIR\bin\dadezura.exe"
  Delete "$INSTDIR\bin\dadezura-programs.dll"

  ; Only what the installer wrote, file by file: the folder may have been
  ; chosen by the user and hold other files.
  Delete "$INSTDIR\bin\translations\*.qm"
  RMDir "$INSTDIR\bin\translations"
  RMDir "$INSTDIR\bin"
  Delete "$INSTDIR\share\dadezura\QEL.db"
  Delete "$INSTDIR\share\dadezura\dict.db"
  RMDir "$INSTDIR\share\dadezura"
  RMDir "$INSTDIR\share"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"

  Delete "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk"
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "ConsoleShortcut"
  ${If} $0 != ""
    Delete "$SMPROGRAMS\${PRODUCT}\$0"
  ${EndIf}
  RMDir "$SMPROGRAMS\${PRODUCT}"

  ReadRegDWORD $2 HKCU "${UNINSTALL_KEY}" "Associated"
  !insertmacro Unassociate ".lngs"
  !insertmacro Unassociate ".infos"
  DeleteRegKey HKCU "Software\Classes\${PROG_ID}"
  ${If} $2 = 1
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
  ${EndIf}
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  ; The user's list of programs, when this was its only entry.
  DeleteRegKey /ifempty HKCU "Software\Microsoft\Windows\CurrentVersion\Uninstall"
SectionEnd
