# The puzzle-mode hub: TopRightScreen with its four lists of challenge rows,
# the rows, their pool and the delete popup, with their templates.
target_sources(challenges PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ChallengeEntry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TopRightScreen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HubTemplates.cpp)

if(LANDORA_BUILD_TESTS)
  add_library(challenges_hub_scene STATIC ${CMAKE_CURRENT_LIST_DIR}/tests/HubScene.cpp)
  target_link_libraries(challenges_hub_scene PUBLIC challenges)
  landora_warnings(challenges_hub_scene)
endif()

landora_test(challenges_hub_tests
  SOURCES
    tests/HubTests.cpp
  DEPS challenges platform_harness)

# The hub as a player meets it: a seeded store, a swipe, the delete popup,
# and a tolerant golden of the filled lists.
landora_script_test(NAME challenges_hub_script
  SCRIPT ${CMAKE_CURRENT_LIST_DIR}/tests/scripts/hub.script
  GOLDEN ${CMAKE_CURRENT_LIST_DIR}/tests/golden/hub
  REGISTER Sudoku::Tests::RegisterHubScene INCLUDE "challenges/tests/HubScene.h"
  DEPS challenges_hub_scene
  ARGS --size 540x960)

# The hub in the assembled navigation, offline: bar, lessons, boxes, the
# match screen and a stand-in game, driven by harness scripts.
landora_test(challenges_hub_flow_tests
  SOURCES
    tests/HubFlowTests.cpp
  DEPS challenges_hub_scene platform_harness platform_testing)
