# The settings screen: its switches, option groups and the language list.
list(APPEND SHELL_SOURCES
  settings/ToggleScript.cpp
  settings/ToggleGroupItem.cpp
  settings/LanguageSelectPopup.cpp
  settings/SettingsScreen.cpp
  settings/SettingsTemplates.cpp)
