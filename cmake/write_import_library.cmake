# Run at build time (cmake -P) by import_library.cmake. Reads the export list
# from DEF and each export's symbol from the compiled OBJECTS, writes the
# decorated .def to DECORATED_DEF and the import library to LIBRARY.
#
# On 32-bit a stdcall export Name taking N bytes of arguments is the symbol
# _Name@N; the .def lists it as Name@N (the form dlltool reads) and -k makes
# the import library bind it to the DLL's plain Name. On x64 there is no
# decoration: the symbol is Name.
file(STRINGS ${DEF} def_lines)
set(library_line "")
set(exports "")
foreach(line IN LISTS def_lines)
  if(line MATCHES "^LIBRARY[ \t]+([^ \t]+)")
    set(library_line "LIBRARY ${CMAKE_MATCH_1}")
  elseif(line MATCHES "^[ \t]+([A-Za-z_][A-Za-z0-9_]*)[ \t]+@([0-9]+)[ \t]*$")
    list(APPEND exports "${CMAKE_MATCH_1}:${CMAKE_MATCH_2}")
  endif()
endforeach()
if(library_line STREQUAL "" OR exports STREQUAL "")
  message(FATAL_ERROR "${DEF}: no LIBRARY line or no exports")
endif()

execute_process(COMMAND ${NM} --defined-only --extern-only ${OBJECTS}
                OUTPUT_VARIABLE symbols RESULT_VARIABLE rc ERROR_VARIABLE nm_error)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NM} failed: ${nm_error}")
endif()

get_filename_component(def_name ${DEF} NAME)
set(decorated "; The exports of ${def_name} under the names hosts refer to; made at build time.\n")
string(APPEND decorated "${library_line}\nEXPORTS\n")
foreach(entry IN LISTS exports)
  string(REPLACE ":" ";" entry "${entry}")
  list(GET entry 0 name)
  list(GET entry 1 ordinal)
  if(MACHINE STREQUAL "i386")
    string(REGEX MATCHALL "[ \t]_${name}@[0-9]+\n" found "${symbols}")
  else()
    string(REGEX MATCHALL "[ \t]${name}\n" found "${symbols}")
  endif()
  list(LENGTH found count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "export ${name}: ${count} matching symbols in ${OBJECTS}; "
                        "is it declared with its export macro and AUTOCUT_CALL in its header?")
  endif()
  string(STRIP "${found}" symbol)
  string(REGEX REPLACE "^_" "" symbol "${symbol}")
  string(APPEND decorated "    ${symbol} @${ordinal}\n")
endforeach()
file(WRITE ${DECORATED_DEF} "${decorated}")

set(kill_at "")
if(MACHINE STREQUAL "i386")
  set(kill_at -k)
endif()
execute_process(COMMAND ${DLLTOOL} -m ${MACHINE} ${kill_at} -d ${DECORATED_DEF} -l ${LIBRARY}
                RESULT_VARIABLE rc ERROR_VARIABLE dlltool_error)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${DLLTOOL} failed: ${dlltool_error}")
endif()
