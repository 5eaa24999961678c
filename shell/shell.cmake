# The shell library: the application root and its services, the deferred
# start and the connectivity monitor, the shared widgets (widgets.cmake);
# the consent flow (consent.cmake). Each part lists its own sources.
if(NOT TARGET data)
  message(STATUS "shell skipped: the data library is not part of this build")
  return()
endif()

set(SHELL_SOURCES
    AppController.cpp
    DeferredInitializer.cpp
    ConnectionManager.cpp
    OfflineOverlay.cpp
    ConnectivityTemplates.cpp
    MainScene.cpp)
include(${CMAKE_CURRENT_LIST_DIR}/consent.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/boot.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/widgets.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/navigation.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/lessons.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/profile.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/settings.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/home.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/notifications.cmake)

landora_library(shell
  SOURCES ${SHELL_SOURCES}
  DEPS online board shell_kit data sudoku_generator foundation_ui foundation platform_render platform_ui platform_motion)
# g++ 12 reports a false "-Wrestrict" overlap inside std::string's inlined
# copies (widgets/Counters.cpp) when ThreadSanitizer instruments them, as the
# other sanitizers' build already allows for.
if(LANDORA_TSAN)
  target_compile_options(shell PRIVATE -Wno-restrict)
endif()

landora_test(shell_tests
  SOURCES
    tests/AppControllerTests.cpp
    tests/DeferredInitializerTests.cpp
    tests/ConnectionManagerTests.cpp
    tests/StartupTests.cpp
    tests/PushScheduleTests.cpp
  DEPS shell platform_testing_net)
include(${CMAKE_CURRENT_LIST_DIR}/consent-tests.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/boot-tests.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/widgets-tests.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/navigation-tests.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/lessons-tests.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/profile-tests.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/settings-tests.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/home-tests.cmake)
