# Header-only libraries from Debian's packages, for the tools and tests (the
# library itself uses none). The cross build cannot search /usr/include as a
# whole, so each library's folder is linked into a folder of its own.
function(autocut_header_library target folder)
  set(root ${CMAKE_BINARY_DIR}/third_party/${target})
  if(NOT EXISTS /usr/include/${folder})
    message(FATAL_ERROR "/usr/include/${folder} not found: run scripts/install-deps.sh")
  endif()
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK /usr/include/${folder} ${root}/${folder} SYMBOLIC)
  add_library(${target} INTERFACE)
  target_include_directories(${target} SYSTEM INTERFACE ${root})
endfunction()

autocut_header_library(autocut_json nlohmann)
autocut_header_library(autocut_cli11 CLI)
