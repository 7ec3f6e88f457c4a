zabrik_add_benchmark(bench_card_model DEPS zabrik_rules SOURCES ${CMAKE_CURRENT_LIST_DIR}/CardModelBench.cpp)
