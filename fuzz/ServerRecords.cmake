zabrik_add_fuzzer(ServerRecords DEPS zabrik_framework SOURCES ${CMAKE_CURRENT_LIST_DIR}/ServerRecords.cpp)
