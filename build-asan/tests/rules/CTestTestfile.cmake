# CMake generated Testfile for 
# Source directory: /work/wt/resources/tests/rules
# Build directory: /work/wt/resources/build-asan/tests/rules
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
include("/work/wt/resources/build-asan/tests/rules/test_rules[1]_include.cmake")
