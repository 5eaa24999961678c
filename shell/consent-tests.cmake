landora_test(shell_consent_tests
  SOURCES tests/ConsentStateTests.cpp tests/ConsentFlowTests.cpp tests/ConsentPopupTests.cpp
  DEPS shell)
