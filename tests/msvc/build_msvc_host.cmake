# Installs BUILD_DIR into WORK/prefix, checks that the import libraries ship
# beside the DLLs, makes a kernel32 import library, and compiles and links each
# freestanding host twice (as is, and with its port one slot short) into the
# installed bin folder, beside autocut.dll and autocut-config.dll.
set(prefix ${WORK}/prefix)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

include(${CMAKE_CURRENT_LIST_DIR}/../support/run_checked.cmake)

run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
foreach(file bin/autocut.dll bin/autocut.def bin/autocut.lib bin/autocut-decorated.def include/autocut/autocut.h
             bin/autocut-config.dll bin/autocut-config.lib include/autocut/config.h)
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

# Each host links the import library of the DLL it hosts, as its own build would.
set(msvc_host_library autocut.lib)
set(msvc_config_host_library autocut-config.lib)
foreach(host msvc_host msvc_config_host)
  foreach(variant ${host} ${host}_without_first_slot)
    set(defines "")
    if(variant MATCHES "_without_first_slot$")
      set(defines -DAUTOCUT_HOST_WITHOUT_FIRST_SLOT)
    endif()
    run(${CLANG} --target=${TARGET} -std=c++17 -O2 -ffreestanding -fno-exceptions -fno-rtti -nostdlib
        -Wall -Wextra -Werror ${defines} -I${prefix}/include -I${SOURCE_DIR}/../win32 -I${SOURCE_DIR}/../../src
        -c ${SOURCE_DIR}/${host}.cpp -o ${WORK}/${variant}.obj)
    run(${LLD_LINK} /nologo /nodefaultlib /entry:HostEntry /subsystem:console /machine:${MACHINE}
        /out:${prefix}/bin/${variant}.exe ${WORK}/${variant}.obj ${prefix}/bin/${${host}_library} ${WORK}/kernel32.lib)
  endforeach()
endforeach()
