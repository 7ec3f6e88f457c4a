zabrik_add_fuzzer(engine_text DEPS zabrik_engine_core SOURCES ${CMAKE_CURRENT_LIST_DIR}/engine_text.cpp)
