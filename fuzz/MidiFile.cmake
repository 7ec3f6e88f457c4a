zabrik_add_fuzzer(MidiFile DEPS zabrik_engine_sound zabrik_platform_headless SOURCES ${CMAKE_CURRENT_LIST_DIR}/MidiFile.cpp)
