zabrik_add_fuzzer(NotifyDispatch DEPS zabrik_framework SOURCES ${CMAKE_CURRENT_LIST_DIR}/NotifyDispatch.cpp)
