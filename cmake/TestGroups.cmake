# Run after a test program is built (cmake -P): lists its cases and writes the CTest file that
# runs them in groups, a group being up to CASES cases of one suite in one process, so that they
# share the program's start (and a served program's one server). The CTest names are "<suite>"
# or "<suite> (k/n)"; a failing group's output names the cases that failed.
#   EXECUTABLE  the test program     WORKING_DIR  where it runs     CTEST_FILE  the file to write
#   CASES       cases per group      CASE_MS      milliseconds a case takes, for CTest's order
#   ENVIRONMENT, TIMEOUT, LABELS  the tests' properties
execute_process(COMMAND "${EXECUTABLE}" --gtest_list_tests
  WORKING_DIRECTORY "${WORKING_DIR}"
  OUTPUT_VARIABLE listing
  RESULT_VARIABLE result
  TIMEOUT 60)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${EXECUTABLE} --gtest_list_tests failed (${result}):\n${listing}")
endif()

# The listing: a line "Suite." (with a comment after it for typed suites), then a line
# "  Case" for each of its cases (with "  # GetParam() = ..." after parameterised ones).
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites)
foreach(line IN LISTS lines)
  string(REGEX REPLACE " *#.*" "" line "${line}")
  if(line MATCHES "^  +([^ ]+)$")
    list(APPEND "cases_${suite}" "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^([^ ]+)\\.$")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
  endif()
endforeach()

set(script "")
foreach(suite IN LISTS suites)
  list(LENGTH "cases_${suite}" count)
  math(EXPR groups "(${count} + ${CASES} - 1) / ${CASES}")
  math(EXPR last "${groups} - 1")
  foreach(group RANGE ${last})
    math(EXPR first "${group} * ${count} / ${groups}")
    math(EXPR end "(${group} + 1) * ${count} / ${groups} - 1")
    set(filter "")
    foreach(index RANGE ${first} ${end})
      list(GET "cases_${suite}" ${index} case)
      string(APPEND filter ":${suite}.${case}")
    endforeach()
    string(SUBSTRING "${filter}" 1 -1 filter)
    if(groups EQUAL 1)
      set(name "${suite}")
    else()
      math(EXPR number "${group} + 1")
      set(name "${suite} (${number}/${groups})")
    endif()
    string(APPEND script "add_test([==[${name}]==] [==[${EXECUTABLE}]==] [==[--gtest_filter=${filter}]==])\n")
    math(EXPR size "${end} - ${first} + 1")
    # CTest starts the costliest first; the group's start counts as one case more.
    math(EXPR cost "(${size} + 1) * ${CASE_MS}")
    string(APPEND script "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIR}]==]"
                         " ENVIRONMENT [==[${ENVIRONMENT}]==] TIMEOUT ${TIMEOUT} COST ${cost}")
    if(LABELS)
      string(APPEND script " LABELS [==[${LABELS}]==]")
    endif()
    string(APPEND script ")\n")
  endforeach()
endforeach()
file(WRITE "${CTEST_FILE}" "${script}")
