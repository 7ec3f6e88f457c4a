zabrik_add_fuzzer(LoadPps DEPS zabrik_engine_resources SOURCES ${CMAKE_CURRENT_LIST_DIR}/LoadPps.cpp)
