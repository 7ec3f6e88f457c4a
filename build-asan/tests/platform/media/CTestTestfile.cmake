# CMake generated Testfile for 
# Source directory: /work/wt/resources/tests/platform/media
# Build directory: /work/wt/resources/build-asan/tests/platform/media
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
