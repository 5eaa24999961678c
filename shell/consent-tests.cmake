landora_test(shell_consent_tests
  SOURCES tests/ConsentStateTests.cpp tests/ConsentFlowTests.cpp tests/ConsentPopupTests.cpp
  DEPS shell)

# The popups through the app harness (taps, texts in every language, a
# golden picture).
landora_test(shell_consent_screen_tests
  SOURCES tests/ConsentScreenTests.cpp tests/BootScreenTests.cpp
  DEPS shell platform_harness platform_testing)
