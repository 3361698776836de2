# One call per library and per test, so that every folder states only what it builds.

# dravenor_add_library(NAME [SOURCES file...] [DEPENDS target...])
# A library without sources yet (a screen library before its first screen) is an interface
# library that only passes its dependencies on, so that its place in the order holds; so is a
# library of headers alone, which names them for the IDE.
function(dravenor_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  set(compiled ${ARG_SOURCES})
  list(FILTER compiled INCLUDE REGEX "\\.(c|cpp)$")
  if(compiled)
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
  else()
    add_library(${name} INTERFACE ${ARG_SOURCES})
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPENDS})
  endif()
endfunction()

# dravenor_add_test(NAME name SOURCES file... [DEPENDS target...] [LABELS label...] [CORE_ONLY]
#                   [SERVED] [SCREENSHOTS folder] [CASE_MS milliseconds] [TIMEOUT seconds])
# Builds one GoogleTest executable that runs on Qt's offscreen platform in a private working
# folder. A CORE_ONLY test runs under a QCoreApplication, where creating a widget fails it: the
# test of code without widgets. CTest runs a suite's cases in groups, each group in one process
# (TestGroups.cmake): starting a test program costs more than most of its cases, and in a SERVED
# program (one whose tests talk to the real server, labelled e2e) the cases of a group share the
# program's one server (SharedServer.h). CASE_MS is about how long one case takes on a quiet
# machine (by default ServedCaseMs or CaseMs): a group holds up to CasesPerProcess cases and
# about GroupMs of work, and its COST makes CTest start the longest groups first even on a fresh
# build. SCREENSHOTS names the
# folder under build/screenshots that the test's screenshots go to (DRAVENOR_SCREENSHOT_DIR),
# beside the built client whose pictures and report templates they show (DRAVENOR_CLIENT_DIR).
# TIMEOUT is how long a group may run before CTest ends it as hung (TestTimeout by default): only
# a hang takes that long, on two busy processors too.
set(CasesPerProcess 8)
set(GroupMs 8000)
set(ServedCaseMs 1000)
set(CaseMs 100)
set(TestEnvironment "QT_QPA_PLATFORM=offscreen")
# A sanitizer build checks for leaks at each test program's exit. GCC 12's runtime watches
# __tls_get_addr for the TLS blocks of libraries loaded later (libjpeg, which Qt's JPEG image
# plugin loads, has one) and, when a block starts 16 bytes into a page (as the heap's layout
# decides: on one machine every run, on another never), reads its bounds from the 16 bytes before
# it as glibc did before 2.25; those bytes are now the allocator's chunk header, and the leak
# tracer dies ("Tracer caught signal 11") scanning the range they give. Unwatched, the blocks are
# still scanned: the dynamic linker allocates them and the leak check takes its allocations as
# roots.
if(DRAVENOR_SANITIZE MATCHES "address|leak")
  list(APPEND TestEnvironment "LSAN_OPTIONS=intercept_tls_get_addr=0")
endif()
set(TestTimeout 300)
function(dravenor_add_test)
  cmake_parse_arguments(ARG "CORE_ONLY;SERVED" "NAME;SCREENSHOTS;CASE_MS;TIMEOUT" "SOURCES;DEPENDS;LABELS" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  if(ARG_CORE_ONLY)
    target_link_libraries(${ARG_NAME} PRIVATE ${ARG_DEPENDS} dravenor_test_support_core)
  else()
    target_link_libraries(${ARG_NAME} PRIVATE ${ARG_DEPENDS} dravenor_test_support)
  endif()
  if(ARG_SCREENSHOTS)
    target_compile_definitions(${ARG_NAME} PRIVATE
      DRAVENOR_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}/screenshots/${ARG_SCREENSHOTS}"
      DRAVENOR_CLIENT_DIR="$<TARGET_FILE_DIR:DravenorClient>")
    add_dependencies(${ARG_NAME} DravenorClient)
  endif()
  set(labels ${ARG_LABELS})
  if(ARG_SERVED)
    list(APPEND labels e2e)
    set(cost ${ServedCaseMs})
  else()
    set(cost ${CaseMs})
  endif()
  if(ARG_CASE_MS)
    set(cost ${ARG_CASE_MS})
  endif()
  math(EXPR cases "${GroupMs} / ${cost}")
  if(cases LESS 1)
    set(cases 1)
  elseif(cases GREATER CasesPerProcess)
    set(cases ${CasesPerProcess})
  endif()
  set(timeout ${TestTimeout})
  if(ARG_TIMEOUT)
    set(timeout ${ARG_TIMEOUT})
  endif()
  dravenor_add_test_groups(${ARG_NAME} "${labels}" ${cases} ${cost} ${timeout})
endfunction()

# The CTest tests of a test program: written once it is built (TestGroups.cmake), read
# by CTest when they exist.
function(dravenor_add_test_groups name labels cases cost timeout)
  set(groups_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_groups.cmake")
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake")
  add_custom_command(TARGET ${name} POST_BUILD
    BYPRODUCTS "${groups_file}"
    COMMAND "${CMAKE_COMMAND}" "-DEXECUTABLE=$<TARGET_FILE:${name}>" "-DWORKING_DIR=${CMAKE_CURRENT_BINARY_DIR}"
            "-DCTEST_FILE=${groups_file}" "-DCASES=${cases}" "-DCASE_MS=${cost}"
            "-DENVIRONMENT=${TestEnvironment}" "-DTIMEOUT=${timeout}" "-DLABELS=${labels}"
            -P "${PROJECT_SOURCE_DIR}/cmake/TestGroups.cmake"
    VERBATIM)
  file(WRITE "${include_file}"
    "if(EXISTS \"${groups_file}\")\n"
    "  include(\"${groups_file}\")\n"
    "else()\n"
    "  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()

# dravenor_write_link_graph(file)
# Writes what every target of the build links, as CMake resolved it, one line a target
# ("name: item item ..."), for the layering test (tests/layering) to follow links through the
# libraries to Qt's and other libraries. Called at the end of the top CMakeLists.txt, once every
# target is defined; the file is rewritten only when it changes.
function(dravenor_write_link_graph file)
  set(lines "")
  set(folders "${PROJECT_SOURCE_DIR}")
  while(folders)
    list(POP_FRONT folders folder)
    get_property(subfolders DIRECTORY "${folder}" PROPERTY SUBDIRECTORIES)
    list(APPEND folders ${subfolders})
    get_property(targets DIRECTORY "${folder}" PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(linked ${target} INTERFACE_LINK_LIBRARIES)
      else()
        get_target_property(linked ${target} LINK_LIBRARIES)
      endif()
      if(NOT linked)
        set(linked "")
      endif()
      list(JOIN linked " " items)
      string(APPEND lines "${target}: ${items}\n")
    endforeach()
  endwhile()
  set(old "")
  if(EXISTS "${file}")
    file(READ "${file}" old)
  endif()
  if(NOT old STREQUAL lines)
    file(WRITE "${file}" "${lines}")
  endif()
endfunction()
