# CMake generated Testfile for 
# Source directory: /work/wt/resources/tests/framework/net
# Build directory: /work/wt/resources/build-asan/tests/framework/net
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
include("/work/wt/resources/build-asan/tests/framework/net/test_kvl[1]_include.cmake")
