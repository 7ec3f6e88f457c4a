zabrik_add_fuzzer(GameServerScenario DEPS zabrik_gameserver SOURCES ${CMAKE_CURRENT_LIST_DIR}/GameServerScenario.cpp)
