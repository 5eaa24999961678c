landora_test(shell_boot_tests
  SOURCES tests/BootSceneTests.cpp tests/AudioTests.cpp tests/BuildInfoTests.cpp
  DEPS shell)
