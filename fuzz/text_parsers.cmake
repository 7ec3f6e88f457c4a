zabrik_add_fuzzer(text_parsers DEPS zabrik_framework SOURCES ${CMAKE_CURRENT_LIST_DIR}/text_parsers.cpp)
