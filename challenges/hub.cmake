# The puzzle-mode hub: TopRightScreen with its four lists of challenge rows,
# the rows, their pool and the delete popup, with their templates.
target_sources(challenges PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ChallengeEntry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TopRightScreen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HubTemplates.cpp)

landora_test(challenges_hub_tests
  SOURCES
    tests/HubTests.cpp
  DEPS challenges platform_harness)
