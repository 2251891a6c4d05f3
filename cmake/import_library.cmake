# autocut.lib: the import library that hosts of the usual Windows toolchain
# link. Their compiler refers to each export by its stdcall name
# (_Initialize@4 on 32-bit), while the DLL exports the plain name; the import
# library binds the one to the other. Its .def is derived at every link from
# autocut.def and from the names the compiler gave the exports, so the .def
# in src/api stays the one list of exports.
if(NOT WIN32)
  return()
endif()

find_program(AUTOCUT_LLVM_DLLTOOL NAMES llvm-dlltool llvm-dlltool-14 REQUIRED)
find_program(AUTOCUT_LLVM_NM NAMES llvm-nm llvm-nm-14 REQUIRED)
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
