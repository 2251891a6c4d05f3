# What the MinGW-w64 toolchain files share; each sets CMAKE_SYSTEM_PROCESSOR
# and AUTOCUT_MINGW_TRIPLE, then includes this. The -posix compilers are
# needed: the win32 thread model has no std::mutex, which GoogleTest uses.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${AUTOCUT_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${AUTOCUT_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${AUTOCUT_MINGW_TRIPLE}-windres)
set(CMAKE_OBJDUMP ${AUTOCUT_MINGW_TRIPLE}-objdump)

set(CMAKE_FIND_ROOT_PATH /usr/${AUTOCUT_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Everything links the compiler's runtime statically, so the DLL and the test
# programs need nothing beyond the system's own DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
