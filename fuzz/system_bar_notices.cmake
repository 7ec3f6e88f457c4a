zabrik_add_fuzzer(system_bar_notices DEPS zabrik_framework SOURCES ${CMAKE_CURRENT_LIST_DIR}/system_bar_notices.cpp)
