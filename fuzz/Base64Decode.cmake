zabrik_add_fuzzer(Base64Decode DEPS zabrik_util SOURCES ${CMAKE_CURRENT_LIST_DIR}/Base64Decode.cpp)
