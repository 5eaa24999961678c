# Puzzle making and drawing: the grid generators, the puzzle database format,
# and the puzzle generator that draws from the packaged database.
if(NOT TARGET sudoku_engine)
  return()
endif()

landora_library(sudoku_generator
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/GridGenerators.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PuzzleDatabase.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PuzzleGenerator.cpp
  DEPS sudoku_engine libsud foundation platform_services platform_core Threads::Threads)

if(NOT LANDORA_BUILD_TESTS)
  return()
endif()

# The fixtures of the generator tests, for every test of puzzle making (the
# puzzle tool's too). An object library, so that its test environment is
# registered in every test that links it.
add_library(sudoku_generator_testsupport OBJECT ${CMAKE_CURRENT_LIST_DIR}/tests/GeneratorTestSupport.cpp)
target_link_libraries(sudoku_generator_testsupport PUBLIC sudoku_generator GTest::gtest)
landora_warnings(sudoku_generator_testsupport)

landora_test(sudoku_generator_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tests/GridGeneratorsTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/PuzzleGeneratorTests.cpp
  DEPS sudoku_generator sudoku_generator_testsupport
  LABELS threads
  TIMEOUT 120)
