zabrik_add_fuzzer(HallRecords DEPS zabrik_framework SOURCES ${CMAKE_CURRENT_LIST_DIR}/HallRecords.cpp)
