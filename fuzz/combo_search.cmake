zabrik_add_fuzzer(combo_search DEPS zabrik_rules SOURCES ${CMAKE_CURRENT_LIST_DIR}/combo_search.cpp)
