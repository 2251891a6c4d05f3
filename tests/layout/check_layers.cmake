# Each folder of the stack includes only from itself and the folders below
# it: include/ (the public headers), src/ (libautocut), support/, ports/,
# config/, sim/, tools/. Includes name a header by its file name, found
# through include directories, so each name must belong to one folder: a
# name in two folders is refused too, since which one an include means would
# be a guess.
#   cmake -DROOT=<source tree> -P check_layers.cmake
if(NOT ROOT)
  message(FATAL_ERROR "ROOT: the tree to check")
endif()
set(layers include src support ports config sim tools)
# Headers made at build time, and the folder each belongs to.
set(owner_library_location.h support)

set(problems "")
set(rank 0)
foreach(layer IN LISTS layers)
  set(rank_${layer} ${rank})
  math(EXPR rank "${rank} + 1")
  file(GLOB_RECURSE headers RELATIVE ${ROOT}/${layer} ${ROOT}/${layer}/*.h ${ROOT}/${layer}/*.hpp)
  foreach(header IN LISTS headers)
    get_filename_component(name ${header} NAME)
    if(DEFINED owner_${name} AND NOT owner_${name} STREQUAL layer)
      list(APPEND problems "${name} is in both ${owner_${name}}/ and ${layer}/")
    endif()
    set(owner_${name} ${layer})
  endforeach()
endforeach()

foreach(layer IN LISTS layers)
  file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/${layer}/*.h ${ROOT}/${layer}/*.hpp ${ROOT}/${layer}/*.c
       ${ROOT}/${layer}/*.cpp)
  list(SORT files)
  foreach(file IN LISTS files)
    file(READ ${ROOT}/${file} text)
    # One list item a line: what CMake would take for list syntax goes first.
    string(REGEX REPLACE "[][;\\\\]" "_" text "${text}")
    string(REPLACE "\n" ";" lines "${text}")
    set(number 0)
    foreach(line IN LISTS lines)
      math(EXPR number "${number} + 1")
      if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"]")
        get_filename_component(name "${CMAKE_MATCH_1}" NAME)
        if(DEFINED owner_${name} AND rank_${owner_${name}} GREATER rank_${layer})
          list(APPEND problems "${file}:${number} includes ${name} of ${owner_${name}}/")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "includes against the stack (${layers}, each on those before it):\n  ${text}")
endif()
message(STATUS "every include points down the stack: ${layers}")
