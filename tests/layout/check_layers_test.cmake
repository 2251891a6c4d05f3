# The check of the stack refuses a tree with an upward include and a header
# name in two folders, naming each.
#   cmake -DCHECK=check_layers.cmake -DROOT=<tree> -P check_layers_test.cmake
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${ROOT} -P ${CHECK} RESULT_VARIABLE rc OUTPUT_VARIABLE out
                ERROR_VARIABLE out)
if(rc EQUAL 0)
  message(FATAL_ERROR "the check passed a tree it must refuse:\n${out}")
endif()
foreach(expected "support/reader.cpp:3 includes planner.h of config/" "state.h is in both ports/ and sim/")
  string(FIND "${out}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the check did not say \"${expected}\":\n${out}")
  endif()
endforeach()
string(FIND "${out}" "includes state.h" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "a downward include was refused:\n${out}")
endif()
