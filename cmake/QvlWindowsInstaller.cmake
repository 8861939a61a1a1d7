# The Windows installer, made by CPack's NSIS generator (`cpack --config build-windows/CPackConfig.cmake`):
# qvlClient.exe, qvlPlay.exe and libcurl.dll in one folder under Program Files, a Start-menu entry and an
# uninstaller. It tells the client where the player is through the settings file's qlvPlayFile key, in the
# Windows directory where an installer running as administrator may write. `/S` installs and uninstalls
# silently. The uninstaller takes away what the installer put down, the qlvPlayFile key when it still names
# this player, and the client's start-at-log-on value when it still starts this client; the learner's other
# settings stay.
set(CPACK_GENERATOR NSIS)
set(CPACK_PACKAGE_NAME Quorvel)
set(CPACK_PACKAGE_VENDOR Quorvel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_PACKAGE_FILE_NAME quorvel-client-${PROJECT_VERSION}-win64-setup)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Quorvel)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Quorvel)
set(CPACK_STRIP_FILES ON)
set(CPACK_MONOLITHIC_INSTALL ON)

set(qvl_title "Quorvel云客户端")
# A 64-bit installer, as the programs are: it sees the registry and Program Files as they do, and runs where
# Windows (or Wine) runs no 32-bit programs. Its names carry Chinese; the amd64 target is a Unicode one.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
set(CPACK_NSIS_PACKAGE_NAME ${qvl_title})
set(CPACK_NSIS_DISPLAY_NAME ${qvl_title})
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_PACKAGE_EXECUTABLES qvlClient ${qvl_title})
set(CPACK_NSIS_INSTALLED_ICON_NAME qvlClient.exe)
set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/packaging/windows/qvlClient.ico)
set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/packaging/windows/qvlClient.ico)
set(CPACK_NSIS_URL_INFO_ABOUT https://www.quorvel.cn)
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)

set(qvl_run_key [[Software\Microsoft\Windows\CurrentVersion\Run]])
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS "
  WriteINIStr '$WINDIR\\qvlProjects.ini' 'qvl_v1' 'qlvPlayFile' '$INSTDIR\\qvlPlay.exe'
")
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "
  ReadINIStr $0 '$WINDIR\\qvlProjects.ini' 'qvl_v1' 'qlvPlayFile'
  StrCmp $0 '$INSTDIR\\qvlPlay.exe' 0 +2
    DeleteINIStr '$WINDIR\\qvlProjects.ini' 'qvl_v1' 'qlvPlayFile'
")
# The client keeps its value under the machine's Run key, or under the user's when others may change its
# folder: the user who uninstalls may have either.
foreach(hive HKLM HKCU)
  string(APPEND CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "
  ReadRegStr $0 ${hive} '${qvl_run_key}' 'qvlClient.exe'
  StrCmp $0 '$\\\"$INSTDIR\\qvlClient.exe$\\\" Minimize' 0 +2
    DeleteRegValue ${hive} '${qvl_run_key}' 'qvlClient.exe'
")
endforeach()

# The NSIS lines above carry backslashes and dollars of their own: CPack hands them on as written.
set(CPACK_VERBATIM_VARIABLES ON)
include(CPack)
