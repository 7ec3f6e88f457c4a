zabrik_add_fuzzer(match_screens DEPS zabrik_framework zabrik_platform_headless
                  SOURCES ${CMAKE_CURRENT_LIST_DIR}/match_screens.cpp)
