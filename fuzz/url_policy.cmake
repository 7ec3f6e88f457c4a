zabrik_add_fuzzer(url_policy DEPS zabrik_framework SOURCES ${CMAKE_CURRENT_LIST_DIR}/url_policy.cpp)
