zabrik_add_fuzzer(package_tool DEPS zabrik_zqrtool SOURCES ${CMAKE_CURRENT_LIST_DIR}/package_tool.cpp)
