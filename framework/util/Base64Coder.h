#pragma once
// Base64 with the standard alphabet and '=' padding, no line breaks.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CBase64Coder {
public:
    static void Encode(const uint8_t* bytes, size_t n, std::vector<uint8_t>& out);
    static void Encode(const uint8_t* bytes, size_t n, std::string& out);
    // Strict: a length that is a multiple of 4, the alphabet only, padding only at the
    // end. False (out emptied) for anything else.
    static bool Decode(std::string_view text, std::vector<uint8_t>& out);
};
