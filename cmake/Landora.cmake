# Helpers shared by every module's CMakeLists.txt.

# Warnings for our own code (third-party headers are system includes).
function(landora_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(LANDORA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# landora_library(name SOURCES ... DEPS ...): a static library whose public
# include root is the repository root, so headers are included as
# "platform/core/Object.h", "foundation/M.h" and so on.
function(landora_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  landora_warnings(${name})
endfunction()

# landora_test(name SOURCES ... DEPS ... [LABELS ...] [TEST_PREFIX p]): a
# GoogleTest executable registered with CTest, one CTest entry per test case
# (named p followed by Suite.Case when a prefix is given, so that one
# library's tests can be picked with ctest -R).
function(landora_test name)
  if(NOT LANDORA_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "TIMEOUT;TEST_PREFIX" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  landora_warnings(${name})
  target_compile_definitions(${name} PRIVATE LANDORA_SOURCE_DIR="${CMAKE_SOURCE_DIR}" LANDORA_ASSETS_DIR="${LANDORA_ASSETS_DIR}")
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set(props TIMEOUT ${ARG_TIMEOUT} ENVIRONMENT "LANDORA_ASSETS_DIR=${LANDORA_ASSETS_DIR}")
  if(ARG_LABELS)
    list(APPEND props LABELS "${ARG_LABELS}")
  endif()
  if(ARG_TEST_PREFIX)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_PREFIX "${ARG_TEST_PREFIX}" PROPERTIES ${props})
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
  endif()
endfunction()

# landora_bench(name SOURCES ... DEPS ...): a Google Benchmark executable.
function(landora_bench name)
  if(NOT LANDORA_BUILD_BENCH)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main Threads::Threads)
  landora_warnings(${name})
  target_compile_definitions(${name} PRIVATE LANDORA_SOURCE_DIR="${CMAKE_SOURCE_DIR}" LANDORA_ASSETS_DIR="${LANDORA_ASSETS_DIR}")
endfunction()
