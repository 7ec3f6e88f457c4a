zabrik_add_fuzzer(file_names DEPS zabrik_engine_core SOURCES ${CMAKE_CURRENT_LIST_DIR}/file_names.cpp)
