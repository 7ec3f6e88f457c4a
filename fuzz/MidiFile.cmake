zabrik_add_fuzzer(MidiFile DEPS zabrik_engine_sound SOURCES ${CMAKE_CURRENT_LIST_DIR}/MidiFile.cpp)
