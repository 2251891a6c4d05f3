# Cross build for 64-bit Windows with MinGW-w64, for hosts that run as 64-bit
# processes.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(AUTOCUT_MINGW_TRIPLE x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)

# Wine runs the tests; a build without them needs none. Debian's wine64
# package puts the 64-bit loader beside the 32-bit one, outside PATH.
find_program(AUTOCUT_WINE NAMES wine64 PATHS /usr/lib/wine)
if(AUTOCUT_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${AUTOCUT_WINE})
endif()
