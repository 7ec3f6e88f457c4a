zabrik_add_fuzzer(rich_text_markup DEPS zabrik_engine_widgets SOURCES ${CMAKE_CURRENT_LIST_DIR}/rich_text_markup.cpp)
