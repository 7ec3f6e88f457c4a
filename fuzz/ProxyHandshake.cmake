zabrik_add_fuzzer(ProxyHandshake DEPS zabrik_kvl SOURCES ${CMAKE_CURRENT_LIST_DIR}/ProxyHandshake.cpp)
