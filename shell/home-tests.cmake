# The home screen's tables on the virtual clock, and the home scene played
# by a script with the offline services (a screenshot against its golden).
landora_test(shell_home_tests
  SOURCES tests/HomeTests.cpp
  DEPS shell)
landora_script_test(NAME shell_home_script SCRIPT tests/scripts/home.script
  GOLDEN tests/golden/home
  REGISTER Sudoku::RegisterHomeScene INCLUDE "shell/home/HomeTemplates.h" DEPS shell
  ARGS --set home.sample.consent=1)
