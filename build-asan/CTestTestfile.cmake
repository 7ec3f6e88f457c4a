# CMake generated Testfile for 
# Source directory: /work/wt/resources
# Build directory: /work/wt/resources/build-asan
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
subdirs("platform")
subdirs("platform/media")
subdirs("framework/net")
subdirs("rules")
subdirs("engine/core")
subdirs("game")
subdirs("tests")
