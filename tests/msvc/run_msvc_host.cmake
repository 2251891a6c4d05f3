# Runs HOST under WINE, with the address with_simulator.sh gives, if any, on
# its command line. EXPECT=pass: it must report no failed check. EXPECT=fail:
# it must start and then not pass (a failed check or a crash), which shows
# that the host's checks can fail at all.
execute_process(COMMAND ${WINE} ${HOST} $ENV{AUTOCUT_HOST_ARGUMENT}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}")
if(NOT out MATCHES "msvc host started")
  message(FATAL_ERROR "${HOST} did not start (exit ${rc}): ${err}")
endif()
if(EXPECT STREQUAL "pass" AND NOT rc EQUAL 0)
  message(FATAL_ERROR "${HOST} failed (exit ${rc})")
elseif(EXPECT STREQUAL "fail" AND (rc EQUAL 0 OR out MATCHES " 0 failed"))
  message(FATAL_ERROR "${HOST} passed although its port's table is one slot short")
endif()
