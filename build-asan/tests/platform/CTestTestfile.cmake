# CMake generated Testfile for 
# Source directory: /work/wt/resources/tests/platform
# Build directory: /work/wt/resources/build-asan/tests/platform
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
include("/work/wt/resources/build-asan/tests/platform/test_platform[1]_include.cmake")
