landora_test(shell_widget_tests
  SOURCES tests/ButtonTests.cpp tests/SmallWidgetTests.cpp tests/ButtonHighlightTests.cpp
  DEPS shell)

# The shell's screens through the app harness (taps, texts in every
# language, golden pictures), and the widget sample driven by a script.
landora_test(shell_screen_tests
  SOURCES tests/ShellScreenTests.cpp
  DEPS shell platform_harness platform_testing)

if(LANDORA_BUILD_TESTS)
  add_executable(shell-widget-sample tests/WidgetSampleRunner.cpp)
  target_link_libraries(shell-widget-sample PRIVATE shell platform_harness)
  landora_warnings(shell-widget-sample)
  add_test(NAME shell_widget_sample_script
    COMMAND shell-widget-sample --headless --data-dir ${CMAKE_CURRENT_BINARY_DIR}/widget-sample-data
            --script ${CMAKE_CURRENT_SOURCE_DIR}/tests/scripts/widgets.script
            --screenshot-dir ${CMAKE_CURRENT_BINARY_DIR}/widget-sample-shots)
  set_tests_properties(shell_widget_sample_script PROPERTIES TIMEOUT 120
    ENVIRONMENT "LANDORA_ASSETS_DIR=${LANDORA_ASSETS_DIR}")
endif()
