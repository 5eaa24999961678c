landora_test(shell_profile_tests
  SOURCES tests/DisplayNameTests.cpp tests/StickyFooterTests.cpp tests/ProfileTests.cpp
  DEPS shell)

# The profile scene played by scripts with the offline services: the
# statistics of a new player and the settings choices kept across a visit
# (then read back from the store the run left), and the name edit.
landora_script_test(NAME shell_profile_settings_script SCRIPT tests/scripts/profile-settings.script
  GOLDEN tests/golden/profile
  REGISTER Sudoku::RegisterProfileScene INCLUDE "shell/profile/ProfileScene.h" DEPS shell
  ARGS --set profile.sample.consent=1)
landora_script_test(NAME shell_profile_name_script SCRIPT tests/scripts/profile-name.script
  GOLDEN tests/golden/profile-name
  REGISTER Sudoku::RegisterProfileScene INCLUDE "shell/profile/ProfileScene.h" DEPS shell
  ARGS --set profile.sample.consent=1)
if(LANDORA_BUILD_TESTS)
  add_executable(shell-stored-settings-check tests/StoredSettingsCheck.cpp)
  target_link_libraries(shell-stored-settings-check PRIVATE data)
  landora_warnings(shell-stored-settings-check)
  add_test(NAME shell_profile_settings_stored
    COMMAND shell-stored-settings-check ${CMAKE_CURRENT_BINARY_DIR}/shell_profile_settings_script/data
            Setting_InputModeCellFirst=True Setting_InputModeDigitFirst=False
            Setting_SelectionModeAutoDeselect=True InputMode=3)
  set_tests_properties(shell_profile_settings_script PROPERTIES FIXTURES_SETUP profile_settings_store)
  set_tests_properties(shell_profile_settings_stored PROPERTIES FIXTURES_REQUIRED profile_settings_store
    TIMEOUT 60 ENVIRONMENT "LANDORA_ASSETS_DIR=${LANDORA_ASSETS_DIR}")
endif()
