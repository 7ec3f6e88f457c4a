# CMake generated Testfile for 
# Source directory: /work/wt/resources/tests/engine/core
# Build directory: /work/wt/resources/build-asan/tests/engine/core
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
include("/work/wt/resources/build-asan/tests/engine/core/test_engine_core[1]_include.cmake")
