# The settings screen on the virtual clock with fakes of its neighbours.
landora_test(shell_settings_tests
  SOURCES tests/SettingsTests.cpp
  DEPS shell)
