# A table scene repainted through the GDI paint module into a memory presenter, next to
# the same scene composed with pixman in the same run (pixman only for the benchmark).
find_package(PkgConfig REQUIRED)
pkg_check_modules(PIXMAN IMPORTED_TARGET pixman-1)
if(PIXMAN_FOUND)
  zabrik_add_benchmark(bench_paint DEPS zabrik_engine_paint zabrik_platform_headless PkgConfig::PIXMAN
                       SOURCES ${CMAKE_CURRENT_LIST_DIR}/PaintBench.cpp)
else()
  message(STATUS "pixman-1 not found: bench_paint is not built")
endif()
