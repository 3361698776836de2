# One call per library and per test, so that every folder states only what it builds.

# dravenor_add_library(NAME [SOURCES file...] [DEPENDS target...])
# A library without sources yet (a screen library before its first screen) is an interface
# library that only passes its dependencies on, so that its place in the order holds.
function(dravenor_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  if(ARG_SOURCES)
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPENDS})
  endif()
endfunction()

# dravenor_add_test(NAME name SOURCES file... [DEPENDS target...] [LABELS label...] [CORE_ONLY])
# Builds one GoogleTest executable; every test case becomes a CTest test that runs on
# Qt's offscreen platform in a private working folder. A CORE_ONLY test runs under a
# QCoreApplication, where creating a widget fails it: the test of code without widgets.
function(dravenor_add_test)
  cmake_parse_arguments(ARG "CORE_ONLY" "NAME" "SOURCES;DEPENDS;LABELS" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  if(ARG_CORE_ONLY)
    target_link_libraries(${ARG_NAME} PRIVATE ${ARG_DEPENDS} dravenor_test_support_core)
  else()
    target_link_libraries(${ARG_NAME} PRIVATE ${ARG_DEPENDS} dravenor_test_support)
  endif()
  set(properties ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
  if(ARG_LABELS)
    list(APPEND properties LABELS "${ARG_LABELS}")
  endif()
  gtest_discover_tests(${ARG_NAME} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
endfunction()
