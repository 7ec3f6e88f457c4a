zabrik_add_fuzzer(text_renderer DEPS zabrik_engine_text SOURCES ${CMAKE_CURRENT_LIST_DIR}/text_renderer.cpp)
