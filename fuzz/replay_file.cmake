zabrik_add_fuzzer(replay_file DEPS zabrik_framework SOURCES ${CMAKE_CURRENT_LIST_DIR}/replay_file.cpp)
