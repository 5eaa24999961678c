landora_test(shell_navigation_tests
  SOURCES tests/NavigationTests.cpp tests/PopupTests.cpp
  DEPS shell)
