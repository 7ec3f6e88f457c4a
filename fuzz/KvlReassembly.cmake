zabrik_add_fuzzer(KvlReassembly DEPS zabrik_kvl SOURCES ${CMAKE_CURRENT_LIST_DIR}/KvlReassembly.cpp)
