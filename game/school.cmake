# The Sudoku school (game/school/): sources added to the game library, its
# tests and its script test.
target_sources(game PRIVATE school/School.cpp school/SchoolTemplates.cpp)

landora_test(game_school_tests
  SOURCES
    ../sudoku/tests/TestGrids.cpp
    tests/GameTestKit.cpp
    tests/SchoolTests.cpp
  DEPS game platform_harness)

if(LANDORA_BUILD_TESTS)
  add_executable(game-school-runner tests/SchoolRunner.cpp)
  target_link_libraries(game-school-runner PRIVATE game platform_harness)
  landora_warnings(game-school-runner)
  add_test(NAME game_school_script
    COMMAND game-school-runner --headless --data-dir ${CMAKE_CURRENT_BINARY_DIR}/school-data
            --script ${CMAKE_CURRENT_SOURCE_DIR}/tests/scripts/school.script
            --screenshot-dir ${CMAKE_CURRENT_BINARY_DIR}/school-shots)
  set_tests_properties(game_school_script PROPERTIES TIMEOUT 120
    ENVIRONMENT "LANDORA_ASSETS_DIR=${LANDORA_ASSETS_DIR}")
endif()
