# The puzzle database commands (build-db, check-db, dump-db) of puzzle-tool.
if(NOT TARGET sudoku_generator)
  message(FATAL_ERROR "puzzle-tool's database commands need the sudoku_generator library")
endif()

landora_library(puzzle_db_tool SOURCES ${CMAKE_CURRENT_LIST_DIR}/PuzzleDbTool.cpp DEPS sudoku_generator Threads::Threads)
target_include_directories(puzzle_db_tool PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(puzzle-tool PRIVATE puzzle_db_tool)

landora_test(puzzle_db_tool_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/PuzzleDbToolTests.cpp
  DEPS puzzle_db_tool sudoku_generator_testsupport
  LABELS threads
  TIMEOUT 600)
