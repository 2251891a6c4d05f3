# NAME.lib: the import library that hosts of the usual Windows toolchain link
# for each DLL of the project (autocut.lib, autocut-config.lib). Their
# compiler refers to each export by its stdcall name (_Initialize@4 on
# 32-bit), while the DLL exports the plain name; the import library binds the
# one to the other. Its .def is derived at every link from the DLL's .def and
# from the names the compiler gave the exports, so the .def stays the one list
# of exports.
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

# The import library of the DLL `target`, whose exports are compiled in the
# object library `objects` and listed in `def` (NAME.def makes NAME.lib and
# NAME-decorated.def), beside the DLL, where the .def is copied too; both
# installed with it.
function(autocut_import_library target objects def)
  get_filename_component(name ${def} NAME_WE)
  set(library ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${name}.lib)
  set(decorated ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${name}-decorated.def)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DNM=${AUTOCUT_LLVM_NM} -DDLLTOOL=${AUTOCUT_LLVM_DLLTOOL}
            -DMACHINE=${AUTOCUT_DLLTOOL_MACHINE} -DDEF=${def}
            "-DOBJECTS=$<TARGET_OBJECTS:${objects}>" -DDECORATED_DEF=${decorated}
            -DLIBRARY=${library} -P ${AUTOCUT_IMPORT_LIBRARY_SCRIPT}
    BYPRODUCTS ${library} ${decorated}
    COMMENT "Import library ${name}.lib"
    VERBATIM)
  install(FILES ${library} ${decorated} DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()
set(AUTOCUT_IMPORT_LIBRARY_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/write_import_library.cmake)
