zabrik_add_fuzzer(package_listing DEPS zabrik_zqrtool SOURCES ${CMAKE_CURRENT_LIST_DIR}/package_listing.cpp)
