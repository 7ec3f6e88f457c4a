#pragma once
// GBK texts in fixed fields: cuts that never split a two-byte character and reads that
// never pass the field's end. A byte from 0x81 to 0xFE leads a two-byte character.

#include <cstddef>
#include <string>
#include <string_view>

inline bool IsGbkLeadByte(unsigned char c)
{
    return c >= 0x81 && c <= 0xFE;
}

// The length of the longest front of the text of at most maxBytes bytes that ends on a
// whole character; a lead byte without its second byte at the very end counts as one.
size_t GbkCutLength(std::string_view text, size_t maxBytes);
// The front of the text cut as above.
std::string_view GbkCut(std::string_view text, size_t maxBytes);

// The text without a lead byte that lost its second byte at the end.
std::string_view GbkWholeCharacters(std::string_view text);

// The text of a field: up to its first zero byte, or the whole field when it has none.
std::string_view FieldText(const char* field, size_t fieldSize);
template <size_t N>
std::string_view FieldText(const char (&field)[N])
{
    return FieldText(field, N);
}

// Writes the text into the field cut to fieldSize - 1 bytes on a whole character, and
// fills the rest with zero bytes, so the field always ends in one. Nothing for a size of 0.
void CopyToField(char* field, size_t fieldSize, std::string_view text);
template <size_t N>
void CopyToField(char (&field)[N], std::string_view text)
{
    CopyToField(field, N, text);
}
