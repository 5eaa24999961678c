# The loopback check over the tree, and over two fixture trees: one that
# names only loopback addresses and placeholders, one that names outside
# addresses in a setting, a script and a URL.
set(LANDORA_LOOPBACK_CHECK "${CMAKE_SOURCE_DIR}/cmake/LoopbackCheck.cmake")
add_test(NAME loopback_check COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_SOURCE_DIR} -P ${LANDORA_LOOPBACK_CHECK})

set(fixtures "${CMAKE_SOURCE_DIR}/cmake/tests/loopback")
add_test(NAME loopback_check_fixture_good
  COMMAND ${CMAKE_COMMAND} -DROOT=${fixtures}/good -P ${LANDORA_LOOPBACK_CHECK})
add_test(NAME loopback_check_fixture_outside
  COMMAND ${CMAKE_COMMAND} -DROOT=${fixtures}/outside -P ${LANDORA_LOOPBACK_CHECK})
# The outside tree must fail naming each address with its file.
set_tests_properties(loopback_check_fixture_outside PROPERTIES
  PASS_REGULAR_EXPRESSION "settings.json: 192.0.2.1.*probe.sh: api.landora.*probe.sh: echo.landora")
