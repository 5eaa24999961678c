landora_test(shell_navigation_tests
  SOURCES tests/NavigationTests.cpp tests/PopupTests.cpp
  DEPS shell)

# The navigation sample driven by a script through the widget sample runner.
if(LANDORA_BUILD_TESTS)
  add_test(NAME shell_navigation_sample_script
    COMMAND shell-widget-sample --headless --set shell.sample=NavigationSample
            --data-dir ${CMAKE_CURRENT_BINARY_DIR}/navigation-sample-data
            --script ${CMAKE_CURRENT_SOURCE_DIR}/tests/scripts/navigation.script
            --screenshot-dir ${CMAKE_CURRENT_BINARY_DIR}/navigation-sample-shots)
  set_tests_properties(shell_navigation_sample_script PROPERTIES TIMEOUT 120
    ENVIRONMENT "LANDORA_ASSETS_DIR=${LANDORA_ASSETS_DIR}")
endif()
