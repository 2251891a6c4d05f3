# Header-only libraries for the tools and tests (the library itself uses
# none), found through their CMake packages: nlohmann_json_DIR and CLI11_DIR
# point at others. A cross build takes them from the build machine, as they
# hold no code for the target, but must not search the build machine's whole
# include folder: there each library's own folder is linked into a folder of
# its own.
function(autocut_header_library target package version imported folder)
  if(NOT CMAKE_CROSSCOMPILING)
    find_package(${package} ${version} REQUIRED)
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE ${imported})
    return()
  endif()
  find_package(${package} ${version} REQUIRED CMAKE_FIND_ROOT_PATH_BOTH)
  get_target_property(include_dirs ${imported} INTERFACE_INCLUDE_DIRECTORIES)
  foreach(dir IN LISTS include_dirs)
    if(IS_DIRECTORY ${dir}/${folder})
      set(root ${CMAKE_BINARY_DIR}/third_party/${target})
      file(MAKE_DIRECTORY ${root})
      file(CREATE_LINK ${dir}/${folder} ${root}/${folder} SYMBOLIC)
      add_library(${target} INTERFACE)
      target_include_directories(${target} SYSTEM INTERFACE ${root})
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "${package} (${${package}_DIR}) has no ${folder}/ in ${include_dirs}")
endfunction()

autocut_header_library(autocut_json nlohmann_json 3 nlohmann_json::nlohmann_json nlohmann)
autocut_header_library(autocut_cli11 CLI11 2 CLI11::CLI11 CLI)
