# The consent state, the consent procedures with their popup queue, and the
# eight consent popups with the parental question and the keypad.
list(APPEND SHELL_SOURCES
  consent/GDPRController.cpp
  consent/GDPRPopupController.cpp
  consent/SocialLogin.cpp
  consent/Popup.cpp
  consent/Popups.cpp
  consent/Keypad.cpp
  consent/ConsentText.cpp
  consent/ConsentTemplates.cpp)
