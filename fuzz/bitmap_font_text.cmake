zabrik_add_fuzzer(bitmap_font_text DEPS zabrik_engine_widgets SOURCES ${CMAKE_CURRENT_LIST_DIR}/bitmap_font_text.cpp)
