# The app's Sudoku engine: puzzle records and their text and JSON forms, the
# grid model, the validators and the score. It needs the solver library.
if(NOT TARGET libsud)
  message(STATUS "sudoku_engine skipped: the solver library libsud is not part of this build")
  return()
endif()

landora_library(sudoku_engine
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/PuzzleText.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PuzzleData.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Data/Hint.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Data/Puzzle.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Data/RecordId.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CellData.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CellMask.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GridData.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GridIssues.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GridValidators.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GridSolvers.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PuzzleScore.cpp
  DEPS libsud foundation platform_services platform_core)

landora_test(sudoku_engine_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tests/TestGrids.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/PuzzleRecordTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/GridDataTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/GridValidatorsTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/GridSolversTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/PuzzleScoreTests.cpp
  DEPS sudoku_engine)
