zabrik_add_fuzzer(KvlCodec DEPS zabrik_kvl SOURCES ${CMAKE_CURRENT_LIST_DIR}/KvlCodec.cpp)
