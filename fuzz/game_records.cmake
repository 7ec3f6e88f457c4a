zabrik_add_fuzzer(game_records SOURCES ${CMAKE_CURRENT_LIST_DIR}/game_records.cpp
                  ${PROJECT_SOURCE_DIR}/game/QrCodeNotice.cpp ${PROJECT_SOURCE_DIR}/game/ShareLinks.cpp
                  ${PROJECT_SOURCE_DIR}/game/SignInRecord.cpp)
