# project_library(<target>
#     PREFIX <ctest prefix, e.g. "core.">
#     [DEPS <targets linked publicly>...]
#     [TEST_DEPS <extra targets for the test binary>...]
#     [EXCLUDE <sub-folders, relative to this folder, owned by other libraries>...])
#
# Every *.cpp below the calling folder (except *_test.cpp and excluded
# folders) goes into the library; every *_test.cpp goes into one GoogleTest
# binary "<target>_tests" whose cases CTest sees as "<prefix><Suite>.<Case>".
# Sources are globbed so that adding a file needs no edit here.
# project_test_pch(<test program>)
#
# With PROJECT_PCH, the program's units take GoogleTest's header (about two
# CPU-seconds of parsing in each of some 470 test units) precompiled, once
# for the program: every unit of a test program shares its flags, while the
# flags of different programs differ (the definitions their libraries
# bring), so each program makes its own.
function(project_test_pch target)
  if(PROJECT_PCH)
    target_precompile_headers(${target} PRIVATE <gtest/gtest.h>)
  endif()
endfunction()

function(project_library target)
  cmake_parse_arguments(PL "" "PREFIX" "DEPS;TEST_DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE all_sources CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  set(lib_sources "")
  set(test_sources "")
  foreach(src IN LISTS all_sources)
    set(skip FALSE)
    foreach(ex IN LISTS PL_EXCLUDE)
      if(src MATCHES "^${CMAKE_CURRENT_SOURCE_DIR}/${ex}/")
        set(skip TRUE)
      endif()
    endforeach()
    if(skip)
      continue()
    endif()
    if(src MATCHES "_test\\.cpp$")
      list(APPEND test_sources "${src}")
    else()
      list(APPEND lib_sources "${src}")
    endif()
  endforeach()

  if(lib_sources)
    add_library(${target} STATIC ${lib_sources})
    target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${target} PUBLIC ${PL_DEPS} Threads::Threads)
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${target} INTERFACE ${PL_DEPS} Threads::Threads)
  endif()

  set_property(GLOBAL APPEND PROPERTY PROJECT_LIBRARIES ${target})

  if(PROJECT_BUILD_TESTS AND test_sources)
    add_executable(${target}_tests ${test_sources})
    target_link_libraries(${target}_tests PRIVATE ${target} ${PL_TEST_DEPS}
                          GTest::gmock GTest::gtest_main)
    project_test_pch(${target}_tests)
    gtest_discover_tests(${target}_tests
      TEST_PREFIX "${PL_PREFIX}"
      DISCOVERY_MODE PRE_TEST
      WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}")
  endif()
endfunction()

# project_unoptimised_tests(<library>
#     PREFIX <ctest prefix, e.g. "core.debug.">
#     FOLDERS <sub-folders of the library's folder>...)
#
# Code whose results must not depend on the optimiser (the deterministic
# numerics) is checked in every build: the sources and *_test.cpp of the
# named sub-folders are compiled once more with every flag of the build but
# at -O0 (as a debug build compiles them) into one GoogleTest binary
# "<library>_unoptimised_tests", registered as "<prefix><Suite>.<Case>", so
# the same exact reference values must come out of both builds. The binary
# links the library for everything else: its own objects define the folders'
# symbols first, so the library's optimised objects of those folders are
# never pulled from the archive (a clash would fail the link, not pass
# silently). Call it after project_library in the same folder.
function(project_unoptimised_tests library)
  cmake_parse_arguments(PU "" "PREFIX" "FOLDERS" ${ARGN})
  if(NOT PROJECT_BUILD_TESTS)
    return()
  endif()
  set(sources "")
  foreach(folder IN LISTS PU_FOLDERS)
    file(GLOB_RECURSE folder_sources CONFIGURE_DEPENDS
         "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp")
    list(APPEND sources ${folder_sources})
  endforeach()
  if(NOT sources)
    message(FATAL_ERROR "project_unoptimised_tests(${library}): no sources in ${PU_FOLDERS}")
  endif()
  set(target ${library}_unoptimised_tests)
  add_executable(${target} ${sources})
  # After the build type's -O2/-O3, so it wins.
  target_compile_options(${target} PRIVATE -O0)
  target_link_libraries(${target} PRIVATE ${library} GTest::gmock GTest::gtest_main)
  project_test_pch(${target})
  gtest_discover_tests(${target}
    TEST_PREFIX "${PU_PREFIX}"
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}")
endfunction()
