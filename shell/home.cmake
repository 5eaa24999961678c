# The home screen, its daily-challenge area and the welcome message.
list(APPEND SHELL_SOURCES
  home/MainMenu.cpp
  home/WelcomeMessage.cpp
  home/HomeTemplates.cpp)
