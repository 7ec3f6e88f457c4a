zabrik_add_fuzzer(Base64Decode DEPS zabrik_kvl SOURCES ${CMAKE_CURRENT_LIST_DIR}/Base64Decode.cpp)
