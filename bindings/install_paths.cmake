# Run by cmake --install: the installed Autocut.dll.config (Mono's dllmap)
# and the Python package's _installed.py name the installed library.
set(library "${CMAKE_INSTALL_PREFIX}/${AUTOCUT_LIBRARY_FILE}")
set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
foreach(written IN ITEMS "${root}/${AUTOCUT_CLI_DIR}/Autocut.dll.config"
                         "${root}/${AUTOCUT_PYTHON_SITEDIR}/autocut/_installed.py")
  message(STATUS "Installing: ${written}")
endforeach()
file(WRITE "${root}/${AUTOCUT_CLI_DIR}/Autocut.dll.config"
  "<configuration>\n  <dllmap dll=\"autocut\" target=\"${library}\" />\n</configuration>\n")
file(WRITE "${root}/${AUTOCUT_PYTHON_SITEDIR}/autocut/_installed.py"
  "# Written by cmake --install: the library this package was installed with.\nLIBRARY = \"${library}\"\n")
