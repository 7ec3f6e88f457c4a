zabrik_add_fuzzer(PackageReader DEPS zabrik_engine_core SOURCES ${CMAKE_CURRENT_LIST_DIR}/PackageReader.cpp)
