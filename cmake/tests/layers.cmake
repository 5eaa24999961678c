# The layer check over the tree, and over small fixture trees that show each
# fault it must find (and one tree that follows every rule).
set(LANDORA_LAYER_CHECK "${CMAKE_SOURCE_DIR}/cmake/LayerCheck.cmake")
add_test(NAME layer_check COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_SOURCE_DIR} -P ${LANDORA_LAYER_CHECK})

set(fixtures "${CMAKE_SOURCE_DIR}/cmake/tests/layers")
foreach(case
    "good|follow the layers"
    "upward|\"shell/Screen.h\" of layer shell, above layer data"
    "uiinlower|\"foundation/MessageBox.h\" of layer foundation_ui,[ \n]+above layer sudoku"
    "cycle|include cycle: board and online"
    "testcode|includes test code \"data/tests/Fixture.h\""
    "sdl|only platform/render talks to SDL")
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 name)
  list(GET parts 1 expected)
  add_test(NAME layer_check_fixture_${name}
    COMMAND ${CMAKE_COMMAND} -DROOT=${fixtures}/${name} -P ${LANDORA_LAYER_CHECK})
  # The fault cases must fail with their message; "good" must pass.
  set_tests_properties(layer_check_fixture_${name} PROPERTIES PASS_REGULAR_EXPRESSION "${expected}")
  if(NOT name STREQUAL "good")
    set_tests_properties(layer_check_fixture_${name} PROPERTIES FAIL_REGULAR_EXPRESSION "follow the layers")
  endif()
endforeach()
