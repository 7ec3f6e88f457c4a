zabrik_add_fuzzer(GameServerTable DEPS zabrik_gameserver SOURCES ${CMAKE_CURRENT_LIST_DIR}/GameServerTable.cpp)
