landora_test(shell_widget_tests
  SOURCES tests/ButtonTests.cpp tests/SmallWidgetTests.cpp tests/ButtonHighlightTests.cpp
  DEPS shell)
