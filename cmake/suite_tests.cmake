# Writes the CTest file that registers the tests of a GoogleTest binary, one
# CTest test per test suite, so that a suite's tests share one process.
# Tests named Slow... are tests of their own with the label "slow", and
# tests named ...EndFast tests of their own with a short time-out
# (END_FAST_TIMEOUT seconds, 30 unless given).
#
#   cmake -DTEST_EXECUTABLE=... -DCTEST_FILE=... [-DEND_FAST_TIMEOUT=...]
#         -P suite_tests.cmake
if(NOT DEFINED END_FAST_TIMEOUT)
  set(END_FAST_TIMEOUT 30)
endif()
execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
                OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed: ${status}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(script "")
set(suite "")
set(suites "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE " *#.*" "" line "${line}")
  if(line MATCHES "^([A-Za-z0-9_]+)\\.$")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
  elseif(line MATCHES "^  ([A-Za-z0-9_]+)$")
    set(test "${CMAKE_MATCH_1}")
    if(test MATCHES "^Slow")
      string(APPEND script "add_test([=[${suite}.${test}]=] \"${TEST_EXECUTABLE}\" [=[--gtest_filter=${suite}.${test}]=])\n"
             "set_tests_properties([=[${suite}.${test}]=] PROPERTIES LABELS slow TIMEOUT 300)\n")
    elseif(test MATCHES "EndFast$")
      string(APPEND script "add_test([=[${suite}.${test}]=] \"${TEST_EXECUTABLE}\" [=[--gtest_filter=${suite}.${test}]=])\n"
             "set_tests_properties([=[${suite}.${test}]=] PROPERTIES TIMEOUT ${END_FAST_TIMEOUT})\n")
    endif()
  endif()
endforeach()
foreach(suite IN LISTS suites)
  string(APPEND script "add_test([=[${suite}]=] \"${TEST_EXECUTABLE}\" [=[--gtest_filter=${suite}.*:-*.Slow*:*EndFast]=])\n"
         "set_tests_properties([=[${suite}]=] PROPERTIES TIMEOUT 300)\n")
endforeach()
file(WRITE "${CTEST_FILE}" "${script}")
