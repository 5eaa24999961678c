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

landora_test(sudoku_generator_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tests/GeneratorTestSupport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/GridGeneratorsTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/PuzzleGeneratorTests.cpp
  DEPS sudoku_generator
  LABELS threads
  TIMEOUT 120)
