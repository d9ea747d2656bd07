# Run by ctest before the tests (see ta_test): lists the suites of one test
# program and registers each suite as one test. A process per suite rather
# than per test case: under the sanitizers a test program's start and exit
# cost more than most of its cases, and the cases of one suite share their
# fixture anyway.
#
# Set by the include file that calls this script: ta_target, ta_program,
# ta_workdir, ta_environment, ta_cmake, ta_long_suites and ta_suite_fixtures
# (entries "<suite>:SETUP:<fixture>" or "<suite>:REQUIRED:<fixture>": a suite
# that needs what another program's suite leaves behind runs after it).
if(NOT EXISTS "${ta_program}")
  add_test("${ta_target}_NOT_BUILT" "${ta_target}_NOT_BUILT")
  return()
endif()

execute_process(
  COMMAND "${ta_program}" --gtest_list_tests
  WORKING_DIRECTORY "${ta_workdir}"
  RESULT_VARIABLE status
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  # Still a test, so that the run counts it among the failures.
  message(WARNING "${ta_program} --gtest_list_tests failed (${status}):\n${errors}")
  add_test("${ta_target}_LISTING_FAILED" "${ta_cmake}" -E false)
  return()
endif()

# A suite's line starts in the first column and ends its name with a dot
# (a comment naming the type or value parameter may follow); its cases are
# indented below it.
string(REGEX MATCHALL "\n[A-Za-z_][A-Za-z0-9_/]*\\." suites "\n${listing}")
foreach(line IN LISTS suites)
  string(REGEX REPLACE "^\n(.*)\\.$" "\\1" suite "${line}")
  add_test("${suite}" "${ta_program}" "--gtest_filter=${suite}.*")
  set_tests_properties("${suite}" PROPERTIES
    WORKING_DIRECTORY "${ta_workdir}"
    ENVIRONMENT "${ta_environment}")
  # The editor's suites share the fake tools beside their program (Tools/),
  # and some of them write a recipe there that every run of that tool reads
  # (a compile that ends with errors): two of them at once would answer each
  # other's compiles. They take turns; other programs' tests run beside them.
  if(ta_target STREQUAL "ta_editor_tests")
    set_tests_properties("${suite}" PROPERTIES RESOURCE_LOCK editor_fake_tools)
  endif()
  list(FIND ta_long_suites "${suite}" long)
  if(NOT long EQUAL -1)
    # Minutes of real work under the sanitizers (whole projects compiled,
    # full-size frames drawn on the CPU): on two loaded cores such a suite
    # may take longer than ctest's default limit without anything being wrong.
    set_tests_properties("${suite}" PROPERTIES COST 1000 TIMEOUT 1800)
  endif()
  foreach(entry IN LISTS ta_suite_fixtures)
    if(entry MATCHES "^([^:]+):(SETUP|REQUIRED):(.+)$" AND CMAKE_MATCH_1 STREQUAL suite)
      set_tests_properties("${suite}" PROPERTIES FIXTURES_${CMAKE_MATCH_2} "${CMAKE_MATCH_3}")
    endif()
  endforeach()
endforeach()
