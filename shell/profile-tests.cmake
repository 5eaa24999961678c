landora_test(shell_profile_tests
  SOURCES tests/DisplayNameTests.cpp tests/StickyFooterTests.cpp tests/ProfileTests.cpp
  DEPS shell)
