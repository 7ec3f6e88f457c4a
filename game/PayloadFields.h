#pragma once
// Fields of the server's fixed records read from the bytes that arrived only: a word
// missing at the payload's end reads 0, a text ends at its first zero byte, at its
// field's last byte or at the payload's end.

#include <cstddef>
#include <cstdint>
#include <string>

int32_t PayloadWord(const uint8_t* payload, size_t length, size_t at);
// At most `field - 1` bytes (the field's last byte is its terminator).
std::string PayloadText(const uint8_t* payload, size_t length, size_t at, size_t field);
