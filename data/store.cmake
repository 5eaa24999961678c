# The local store: the store itself over the data-cache files, the game
# index, the settings profile and the menus' queries and tables.
target_sources(data PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/StoreOrders.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GamePlayerProfile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DBIndex.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Database.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DatabaseMatches.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MenuQueries.cpp)

landora_test(data_store_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tests/GamePlayerProfileTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/DBIndexTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/DatabaseTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/StoreDamageTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/MenuQueryTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/RecordEditTests.cpp
  DEPS data)
