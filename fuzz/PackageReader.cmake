zabrik_add_fuzzer(PackageReader DEPS zabrik_engine_resources SOURCES ${CMAKE_CURRENT_LIST_DIR}/PackageReader.cpp)
