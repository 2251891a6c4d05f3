# Installs BUILD_DIR into WORK/prefix, checks that the import library ships
# beside the DLL, makes a kernel32 import library, and compiles and links the
# freestanding host twice (as is, and with its port one slot short) into the
# installed bin folder, beside autocut.dll.
set(prefix ${WORK}/prefix)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

include(${CMAKE_CURRENT_LIST_DIR}/../support/run_checked.cmake)

run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
foreach(file bin/autocut.dll bin/autocut.def bin/autocut.lib bin/autocut-decorated.def include/autocut/autocut.h)
  if(NOT EXISTS ${prefix}/${file})
    message(FATAL_ERROR "the install has no ${file}")
  endif()
endforeach()

file(READ ${SOURCE_DIR}/kernel32.def kernel32)
set(kill_at -k)
if(NOT DLLTOOL_MACHINE STREQUAL "i386")
  string(REGEX REPLACE "@[0-9]+" "" kernel32 "${kernel32}")
  set(kill_at "")
endif()
file(WRITE ${WORK}/kernel32.def "${kernel32}")
run(${DLLTOOL} -m ${DLLTOOL_MACHINE} ${kill_at} -d ${WORK}/kernel32.def -l ${WORK}/kernel32.lib)

foreach(variant msvc_host msvc_host_without_first_slot)
  set(defines "")
  if(variant STREQUAL msvc_host_without_first_slot)
    set(defines -DAUTOCUT_HOST_WITHOUT_FIRST_SLOT)
  endif()
  run(${CLANG} --target=${TARGET} -std=c++17 -O2 -ffreestanding -fno-exceptions -fno-rtti -nostdlib
      -Wall -Wextra -Werror ${defines} -I${prefix}/include -I${SOURCE_DIR}/../win32 -I${SOURCE_DIR}/../../src
      -c ${SOURCE_DIR}/msvc_host.cpp -o ${WORK}/${variant}.obj)
  run(${LLD_LINK} /nologo /nodefaultlib /entry:HostEntry /subsystem:console /machine:${MACHINE}
      /out:${prefix}/bin/${variant}.exe ${WORK}/${variant}.obj ${prefix}/bin/autocut.lib ${WORK}/kernel32.lib)
endforeach()
