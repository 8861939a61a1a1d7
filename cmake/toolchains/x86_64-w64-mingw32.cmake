# Cross-builds for 64-bit Windows with Debian's mingw-w64 compilers (the posix thread model, which std::thread
# needs). Programs are linked statically, so they run without the compiler's DLLs beside them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QVL_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QVL_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QVL_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${QVL_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${QVL_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The Windows libraries that scripts/windows-sdk makes (Qt, Qt Multimedia, libcurl), when the build names
# them: Qt's tools (moc, rcc, uic, qsb) are the build machine's own, from Debian.
if(QVL_WINDOWS_SDK)
  list(APPEND CMAKE_FIND_ROOT_PATH ${QVL_WINDOWS_SDK}/qt ${QVL_WINDOWS_SDK}/curl)
  list(APPEND CMAKE_PREFIX_PATH ${QVL_WINDOWS_SDK}/qt ${QVL_WINDOWS_SDK}/curl)
  set(QT_HOST_PATH /usr)
  set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QVL_WINDOWS_SDK)

# ctest runs the test programs through Wine; scripts/lib/wine-tests.sh gives it its prefix.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine64)
