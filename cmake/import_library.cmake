# autocut.lib: the import library that hosts of the usual Windows toolchain
# link. Their compiler refers to each export by its stdcall name
# (_Initialize@4 on 32-bit), while the DLL exports the plain name; the import
# library binds the one to the other. Its .def is derived at every link from
# autocut.def and from the names the compiler gave the exports, so the .def
# in src/api stays the one list of exports.
if(NOT WIN32)
  return()
endif()

# LLVM's tools, since the MinGW toolchain's own dlltool makes an import
# library that 32-bit hosts' linker refuses (it is not marked safe for SEH).
find_program(AUTOCUT_LLVM_DLLTOOL NAMES llvm-dlltool llvm-dlltool-14)
find_program(AUTOCUT_LLVM_NM NAMES llvm-nm llvm-nm-14)
if(NOT AUTOCUT_LLVM_DLLTOOL OR NOT AUTOCUT_LLVM_NM)
  message(FATAL_ERROR "autocut.lib, the import library for hosts of the usual Windows toolchain, is made with "
                      "LLVM's llvm-dlltool and llvm-nm (Debian's llvm package), which were not found "
                      "(AUTOCUT_LLVM_DLLTOOL, AUTOCUT_LLVM_NM)")
endif()
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(AUTOCUT_DLLTOOL_MACHINE i386)
else()
  set(AUTOCUT_DLLTOOL_MACHINE i386:x86-64)
endif()

# Beside the DLL, where the .def is copied too.
set(AUTOCUT_IMPORT_LIBRARY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/autocut.lib)
set(AUTOCUT_DECORATED_DEF ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/autocut-decorated.def)
add_custom_command(TARGET autocut POST_BUILD
  COMMAND ${CMAKE_COMMAND} -DNM=${AUTOCUT_LLVM_NM} -DDLLTOOL=${AUTOCUT_LLVM_DLLTOOL}
          -DMACHINE=${AUTOCUT_DLLTOOL_MACHINE} -DDEF=${AUTOCUT_DEF_FILE}
          "-DOBJECTS=$<TARGET_OBJECTS:autocut_api>" -DDECORATED_DEF=${AUTOCUT_DECORATED_DEF}
          -DLIBRARY=${AUTOCUT_IMPORT_LIBRARY} -P ${CMAKE_CURRENT_LIST_DIR}/write_import_library.cmake
  BYPRODUCTS ${AUTOCUT_IMPORT_LIBRARY} ${AUTOCUT_DECORATED_DEF}
  COMMENT "Import library autocut.lib"
  VERBATIM)

install(FILES ${AUTOCUT_IMPORT_LIBRARY} ${AUTOCUT_DECORATED_DEF} DESTINATION ${CMAKE_INSTALL_BINDIR})
