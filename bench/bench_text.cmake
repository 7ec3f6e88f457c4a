# A label of twelve Chinese characters drawn twice (cold, then from the glyph cache) by the
# text renderer through the system glyph rasteriser, next to FreeType rendering the same
# glyphs from the same face in the same run.
find_package(PkgConfig REQUIRED)
pkg_check_modules(BENCH_TEXT_FT IMPORTED_TARGET freetype2 fontconfig)
if(BENCH_TEXT_FT_FOUND)
  zabrik_add_benchmark(bench_text DEPS zabrik_engine_text PkgConfig::BENCH_TEXT_FT
                       SOURCES ${CMAKE_CURRENT_LIST_DIR}/TextBench.cpp)
endif()
