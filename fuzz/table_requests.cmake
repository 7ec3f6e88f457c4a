zabrik_add_fuzzer(table_requests DEPS zabrik_rules SOURCES ${CMAKE_CURRENT_LIST_DIR}/table_requests.cpp)
