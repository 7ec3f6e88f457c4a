zabrik_add_fuzzer(game_payloads DEPS zabrik_game SOURCES ${CMAKE_CURRENT_LIST_DIR}/game_payloads.cpp)
