zabrik_add_fuzzer(proxy_socket DEPS zabrik_kvl SOURCES ${CMAKE_CURRENT_LIST_DIR}/proxy_socket.cpp)
