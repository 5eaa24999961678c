# The match screen (ResultsScreen) and its template.
target_sources(challenges PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ResultsScreen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MatchScreenTemplate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MatchCreation.cpp)

landora_test(challenges_match_tests
  SOURCES
    tests/ChallengesTestKit.cpp
    tests/ResultsScreenTests.cpp
  DEPS challenges platform_harness)

if(LANDORA_BUILD_TESTS)
  # The test entry scene: the match screen behind a stand-in main menu.
  add_executable(challenges-match-entry tests/MatchEntry.cpp)
  target_link_libraries(challenges-match-entry PRIVATE challenges platform_harness)
  landora_warnings(challenges-match-entry)
  landora_script_test(NAME challenges_ResultsScreen_script SCRIPT tests/scripts/match-screen.script
    GOLDEN tests/golden/match RUNNER challenges-match-entry)
endif()

# The head-to-head creation over the real match client on an in-process core.
if(TARGET platform_backend)
  landora_test(challenges_match_online_tests
    SOURCES
      tests/ChallengesTestKit.cpp
      tests/MatchCreationOnlineTests.cpp
    DEPS challenges board online platform_backend platform_harness)
endif()

# The user-name screen and the result popups as a player meets them: a test
# entry scene, a script, tolerant goldens of the won and completed popups.
if(LANDORA_BUILD_TESTS)
  add_library(challenges_h2h_entry STATIC ${CMAKE_CURRENT_LIST_DIR}/tests/HeadToHeadEntry.cpp)
  target_link_libraries(challenges_h2h_entry PUBLIC challenges board)
  landora_warnings(challenges_h2h_entry)
endif()
landora_script_test(NAME challenges_HeadToHead_script
  SCRIPT ${CMAKE_CURRENT_LIST_DIR}/tests/scripts/head-to-head.script
  GOLDEN ${CMAKE_CURRENT_LIST_DIR}/tests/golden/head-to-head
  REGISTER Sudoku::Tests::RegisterHeadToHeadEntry INCLUDE "challenges/tests/HeadToHeadEntry.h"
  DEPS challenges_h2h_entry
  ARGS --size 540x960)
