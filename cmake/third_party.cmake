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

# Boost.Beast and Boost.Asio (autocutctl serve), header-only. A cross build
# sees Boost's folder alone, through a link of its own, never the build
# machine's other headers.
if(NOT CMAKE_CROSSCOMPILING)
  find_package(Boost 1.74 REQUIRED)
  add_library(autocut_boost INTERFACE)
  target_link_libraries(autocut_boost INTERFACE Boost::headers)
else()
  find_path(AUTOCUT_BOOST_INCLUDE boost/beast.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH)
  if(NOT AUTOCUT_BOOST_INCLUDE)
    message(FATAL_ERROR "Boost's headers (boost/beast.hpp) are not in /usr/include: install libboost-dev")
  endif()
  set(root ${CMAKE_BINARY_DIR}/third_party/autocut_boost)
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${AUTOCUT_BOOST_INCLUDE}/boost ${root}/boost SYMBOLIC)
  add_library(autocut_boost INTERFACE)
  target_include_directories(autocut_boost SYSTEM INTERFACE ${root})
endif()
# Asio is built into the one file that uses it, without its deprecated parts.
target_compile_definitions(autocut_boost INTERFACE BOOST_ASIO_NO_DEPRECATED BOOST_BEAST_USE_STD_STRING_VIEW)
if(WIN32)
  target_compile_definitions(autocut_boost INTERFACE _WIN32_WINNT=0x0601)
  target_link_libraries(autocut_boost INTERFACE ws2_32 mswsock)
endif()
