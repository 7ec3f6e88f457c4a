zabrik_add_fuzzer(image_decoder DEPS zabrik_platform_media SOURCES ${CMAKE_CURRENT_LIST_DIR}/image_decoder.cpp)
