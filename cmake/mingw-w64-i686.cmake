# Cross build for 32-bit Windows with MinGW-w64.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(AUTOCUT_MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)

# Wine runs the tests; a build without them needs none.
find_program(AUTOCUT_WINE wine)
if(AUTOCUT_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${AUTOCUT_WINE})
endif()
