landora_test(shell_lessons_tests
  SOURCES tests/LessonTests.cpp tests/FeedbackTests.cpp
  DEPS shell)

# The lessons and the rating question driven by a script, and the golden
# picture of a lesson.
landora_test(shell_lessons_screen_tests
  SOURCES tests/LessonScreenTests.cpp
  DEPS shell platform_harness platform_testing)

if(LANDORA_BUILD_TESTS)
  add_test(NAME shell_lessons_sample_script
    COMMAND shell-widget-sample --headless --set shell.sample=LessonsSample
            --data-dir ${CMAKE_CURRENT_BINARY_DIR}/lessons-sample-data
            --script ${CMAKE_CURRENT_SOURCE_DIR}/tests/scripts/lessons.script
            --screenshot-dir ${CMAKE_CURRENT_BINARY_DIR}/lessons-sample-shots)
  set_tests_properties(shell_lessons_sample_script PROPERTIES TIMEOUT 120
    ENVIRONMENT "LANDORA_ASSETS_DIR=${LANDORA_ASSETS_DIR}")
endif()
