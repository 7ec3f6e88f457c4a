zabrik_add_fuzzer(GameServerStream DEPS zabrik_gameserver SOURCES ${CMAKE_CURRENT_LIST_DIR}/GameServerStream.cpp)
