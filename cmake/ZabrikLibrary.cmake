# House build settings: one helper per kind of target, so every library, test, benchmark
# and fuzz program gets the same warnings, character set and sanitizer options.

function(zabrik_apply_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(ZABRIK_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  # Narrow literals are GBK at run time. GB18030 gives the same bytes for every GBK
  # character and also encodes the few characters outside GBK that the standard
  # headers use (<chrono> has a micro sign). clang has no such option; fuzz builds
  # keep parsers free of non-ASCII literals instead.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -finput-charset=UTF-8 -fexec-charset=GB18030)
    # GCC 12 reports false -Wrestrict hits inside std::string at -O3 (GCC bug 105651).
    if(CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
      target_compile_options(${target} PRIVATE -Wno-restrict)
    endif()
  endif()
  if(ZABRIK_SANITIZE)
    # Beyond the undefined group: double-to-integer casts out of range and division by zero.
    set(checks address,undefined,float-cast-overflow,float-divide-by-zero)
    target_compile_options(${target} PRIVATE -fsanitize=${checks} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=${checks})
    # The sanitizers' instrumentation makes GCC report uninitialised reads that
    # cannot happen (inside <regex> and <functional>); the optimised build keeps the warning.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-maybe-uninitialized)
    endif()
  endif()
  if(ZABRIK_TSAN)
    target_compile_options(${target} PRIVATE -fsanitize=thread -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=thread)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      # GCC notes that it cannot see through std::atomic_thread_fence; the standard
      # library's own uses are not ours to change.
      target_compile_options(${target} PRIVATE -Wno-tsan -Wno-maybe-uninitialized)
    endif()
  endif()
  if(ZABRIK_FUZZ)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link,address,undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# zabrik_add_library(NAME [DEPS lib...] [SOURCES extra...])
# Compiles every .cpp of the calling folder (not of its subfolders, not main.cpp) into NAME.
function(zabrik_add_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  if(NOT sources AND NOT ARG_SOURCES)
    # Headers only, so far.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${sources} ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  zabrik_apply_options(${name})
endfunction()

# zabrik_add_executable(NAME [DEPS lib...] SOURCES files...)
function(zabrik_add_executable name)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  zabrik_apply_options(${name})
endfunction()

# zabrik_add_test_program(NAME [DEPS lib...])
# One GoogleTest program from every .cpp of the calling folder, plus tests/support.
function(zabrik_add_test_program name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} zabrik_test_support GTest::gmock GTest::gtest_main)
  zabrik_apply_options(${name})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "ZABRIK_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()

# zabrik_add_benchmark(NAME [DEPS lib...] SOURCES files...)
function(zabrik_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
  zabrik_apply_options(${name})
endfunction()

# zabrik_add_fuzzer(NAME [DEPS lib...] SOURCES files...)
function(zabrik_add_fuzzer name)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  zabrik_apply_options(${name})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_property(GLOBAL APPEND PROPERTY ZABRIK_FUZZERS ${name})
endfunction()
