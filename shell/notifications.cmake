# The local reminders scheduled on focus loss and the remote-push handler.
list(APPEND SHELL_SOURCES
  notifications/SudokuPushNotifications.cpp
  notifications/RemotePushNotificationHandler.cpp)
