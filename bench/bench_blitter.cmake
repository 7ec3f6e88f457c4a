# The sprite blitter's inner loops, and the same operations done by pixman in the same
# run for comparison. pixman is a benchmark-only dependency: the engine never links it.
find_package(PkgConfig REQUIRED)
pkg_check_modules(PIXMAN IMPORTED_TARGET pixman-1)
if(PIXMAN_FOUND)
  zabrik_add_benchmark(bench_blitter DEPS zabrik_engine_paint PkgConfig::PIXMAN
                       SOURCES ${CMAKE_CURRENT_LIST_DIR}/BlitterBench.cpp)
else()
  message(STATUS "pixman-1 not found: bench_blitter is not built")
endif()
