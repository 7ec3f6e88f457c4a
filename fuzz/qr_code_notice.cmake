zabrik_add_fuzzer(qr_code_notice SOURCES ${CMAKE_CURRENT_LIST_DIR}/qr_code_notice.cpp ${PROJECT_SOURCE_DIR}/game/QrCodeNotice.cpp)
