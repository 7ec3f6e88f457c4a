zabrik_add_fuzzer(resource_files DEPS zabrik_engine_resources SOURCES ${CMAKE_CURRENT_LIST_DIR}/resource_files.cpp)
