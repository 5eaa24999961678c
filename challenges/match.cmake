# The match screen (ResultsScreen) and its template.
target_sources(challenges PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ResultsScreen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MatchScreenTemplate.cpp)

landora_test(challenges_match_tests
  SOURCES
    tests/ChallengesTestKit.cpp
    tests/ResultsScreenTests.cpp
  DEPS challenges platform_harness)
