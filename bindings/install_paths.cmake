# Run by cmake --install: the installed Autocut.dll.config (Mono's dllmap)
# and the Python package's _installed.py name the installed libraries.
set(library "${CMAKE_INSTALL_PREFIX}/${AUTOCUT_LIBRARY_FILE}")
set(config_library "${CMAKE_INSTALL_PREFIX}/${AUTOCUT_CONFIG_LIBRARY_FILE}")
set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
foreach(written IN ITEMS "${root}/${AUTOCUT_CLI_DIR}/Autocut.dll.config"
                         "${root}/${AUTOCUT_PYTHON_SITEDIR}/autocut/_installed.py")
  message(STATUS "Installing: ${written}")
endforeach()
file(WRITE "${root}/${AUTOCUT_CLI_DIR}/Autocut.dll.config"
  "<configuration>\n  <dllmap dll=\"autocut\" target=\"${library}\" />\n"
  "  <dllmap dll=\"autocut-config\" target=\"${config_library}\" />\n</configuration>\n")
file(WRITE "${root}/${AUTOCUT_PYTHON_SITEDIR}/autocut/_installed.py"
  "# Written by cmake --install: the libraries this package was installed with.\n"
  "LIBRARY = \"${library}\"\nCONFIG_LIBRARY = \"${config_library}\"\n")
