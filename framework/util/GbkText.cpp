/*
 * Cuts GBK text on whole characters and moves it in and out of fixed-size fields. The cuts scan
 * from the front, since a second byte can itself look like a lead byte and the end alone does not
 * tell. CopyToField relies on GbkCutLength for its cut.
 */
#include "framework/util/GbkText.h"

#include <cstring>

size_t GbkCutLength(std::string_view text, size_t maxBytes)
{
    size_t limit = text.size() < maxBytes ? text.size() : maxBytes;
    size_t pos = 0;
    while (pos < limit) {
        // The pair is judged against the whole text, not the limit, so one the limit would split
        // is left out: 'a' and a pair cut at 2 gives 1.
        size_t width = IsGbkLeadByte(static_cast<unsigned char>(text[pos])) && pos + 1 < text.size() ? 2 : 1;
        if (pos + width > limit) {
            break;
        }
        pos += width;
    }
    return pos;
}

std::string_view GbkCut(std::string_view text, size_t maxBytes)
{
    return text.substr(0, GbkCutLength(text, maxBytes));
}

std::string_view GbkWholeCharacters(std::string_view text)
{
    size_t pos = 0;
    while (pos < text.size()) {
        if (!IsGbkLeadByte(static_cast<unsigned char>(text[pos]))) {
            ++pos;
            continue;
        }
        if (pos + 1 >= text.size())
            break;
        pos += 2;
    }
    return text.substr(0, pos);
}

std::string_view FieldText(const char* field, size_t fieldSize)
{
    if (!field || fieldSize == 0) {
        return {};
    }
    const void* zero = std::memchr(field, 0, fieldSize);
    size_t length = zero ? static_cast<size_t>(static_cast<const char*>(zero) - field) : fieldSize;
    return std::string_view(field, length);
}

void CopyToField(char* field, size_t fieldSize, std::string_view text)
{
    if (!field || fieldSize == 0) {
        return;
    }
    size_t length = GbkCutLength(text, fieldSize - 1);
    if (length > 0) {
        std::memcpy(field, text.data(), length);
    }
    // Also overwrites what an earlier, longer text left.
    std::memset(field + length, 0, fieldSize - length);
}
