zabrik_add_fuzzer(KvlGreetingReader DEPS zabrik_kvl SOURCES ${CMAKE_CURRENT_LIST_DIR}/KvlGreetingReader.cpp)
