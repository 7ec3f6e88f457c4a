zabrik_add_fuzzer(paint_decode DEPS zabrik_engine_paint SOURCES ${CMAKE_CURRENT_LIST_DIR}/paint_decode.cpp)
