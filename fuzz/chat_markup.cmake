zabrik_add_fuzzer(chat_markup DEPS zabrik_framework SOURCES ${CMAKE_CURRENT_LIST_DIR}/chat_markup.cpp)
