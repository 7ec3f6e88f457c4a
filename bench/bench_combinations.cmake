zabrik_add_benchmark(bench_combinations DEPS zabrik_rules SOURCES ${CMAKE_CURRENT_LIST_DIR}/CombinationsBench.cpp)
