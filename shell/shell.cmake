# The shell library: the application root and its services, the deferred
# start and the connectivity monitor, the shared widgets.
if(NOT TARGET data)
  message(STATUS "shell skipped: the data library is not part of this build")
  return()
endif()

landora_library(shell
  SOURCES
    AppController.cpp
    DeferredInitializer.cpp
    ConnectionManager.cpp
    OfflineOverlay.cpp
    widgets/Button.cpp
    widgets/TaveloBtn.cpp
    widgets/InputClickForwarder.cpp
    widgets/CustomSprite.cpp
    widgets/Counters.cpp
    widgets/SnapableSlider.cpp
    widgets/Effects.cpp
    widgets/Adjusters.cpp
    widgets/ButtonHighlight.cpp
  DEPS online board shell_kit data foundation_ui foundation platform_ui platform_motion)

landora_test(shell_tests
  SOURCES
    tests/AppControllerTests.cpp
    tests/DeferredInitializerTests.cpp
    tests/ConnectionManagerTests.cpp
  DEPS shell)

landora_test(shell_widget_tests
  SOURCES
    tests/ButtonTests.cpp
    tests/SmallWidgetTests.cpp
    tests/ButtonHighlightTests.cpp
  DEPS shell)
