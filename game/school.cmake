# The Sudoku school (game/school/): sources added to the game library, its
# tests and its script test.
# The controller's help entry points (GameControllerHelp.cpp) sit with the help.
target_sources(game PRIVATE GameControllerHelp.cpp school/School.cpp school/SchoolTemplates.cpp school/HelpPopups.cpp school/GridHelp.cpp school/HintAnimator.cpp)

landora_test(game_school_tests
  SOURCES
    ../sudoku/tests/TestGrids.cpp
    tests/GameTestKit.cpp
    tests/SchoolTests.cpp
    tests/HelpPopupTests.cpp
    tests/GridHelpTests.cpp
    tests/ControllerHelpTests.cpp
  DEPS game platform_harness)

if(LANDORA_BUILD_TESTS)
  # The school through the runner and a script, with tolerant goldens of
  # the screenshots it takes.
  add_executable(game-school-runner tests/SchoolRunner.cpp)
  target_link_libraries(game-school-runner PRIVATE game platform_harness)
  landora_warnings(game-school-runner)
  landora_script_test(NAME game_school_script SCRIPT tests/scripts/school.script
    GOLDEN tests/golden/school RUNNER game-school-runner)
endif()

# The same page in French and German.
foreach(language fr de)
  landora_script_test(NAME game_school_page_${language} SCRIPT tests/scripts/school-page.script
    GOLDEN tests/golden/school-${language} RUNNER game-school-runner
    ARGS --set localisation.language=${language})
endforeach()

if(LANDORA_BUILD_TESTS)
  # The help played through the controller, the popups, the lesson, the
  # school and the pause screen, with tolerant goldens of its screenshots.
  add_executable(game-help-runner tests/HelpRunner.cpp)
  target_link_libraries(game-help-runner PRIVATE game platform_harness)
  landora_warnings(game-help-runner)
  landora_script_test(NAME game_help_script SCRIPT tests/scripts/help.script
    GOLDEN tests/golden/help RUNNER game-help-runner)
endif()
