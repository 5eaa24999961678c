# Screen navigation and the back key, the navigation bar's tabs, popups and
# the popup manager.
list(APPEND SHELL_SOURCES
  navigation/Screens.cpp
  navigation/MenuController.cpp
  navigation/ScreenMount.cpp
  navigation/NewNavBar.cpp
  popups/Popups.cpp
  navigation/NavigationTemplates.cpp
  navigation/SampleScene.cpp)
