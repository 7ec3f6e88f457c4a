/*
 * Small text helpers: ASCII lower-casing that leaves two-byte characters intact, number parsing,
 * quote and comma splitting, and durations. Both list splitters share one comma walk and add to
 * the list without clearing it.
 */
#include "engine/core/EngineText.h"

#include "engine/core/EngineLog.h"

#include <climits>
#include <cstdint>
#include <cstring>

void LowerCaseAscii(std::string& text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The second byte of a two-byte character may equal a capital letter's code, so it is
        // skipped, not lowered.
        if (c >= 0x80)
            ++i;
        else if (c >= 'A' && c <= 'Z')
            text[i] = static_cast<char>(c - 'A' + 'a');
    }
}

void LowerCaseAscii(char* text)
{
    if (text == nullptr)
        return;
    for (char* p = text; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c >= 0x80) {
            // A lead byte just before the NUL ends the loop; skipping a second byte there would
            // carry p past the end of the text.
            if (p[1] == '\0')
                break;
            ++p;
        } else if (c >= 'A' && c <= 'Z') {
            *p = static_cast<char>(c - 'A' + 'a');
        }
    }
}

// Reads leading blanks, one sign and then digits up to the first other character: "12abc" gives
// 12, and text without digits gives 0.
int TextToInt(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Held at 2^31 after each digit, so no length of input overflows. That is one above
        // INT_MAX so that "-2147483648" comes out exact, while "2147483648" is cut to 2147483647
        // below.
        if (value > static_cast<int64_t>(INT_MAX) + 1)
            value = static_cast<int64_t>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        value = INT_MAX;
    return static_cast<int>(value);
}

std::string GetQuotedText(std::string_view text)
{
    const size_t first = text.find('"');
    const size_t last = text.rfind('"');
    // No quote, or a single one, leaves the text whole. Otherwise the outermost pair counts, and
    // quotes between them stay.
    if (first == std::string_view::npos || first == last)
        return std::string(text);
    return std::string(text.substr(first + 1, last - first - 1));
}

namespace {

template <typename Add>
void SplitAtCommas(std::string_view text, Add add)
{
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ',') {
            add(text.substr(start, i - start));
            start = i + 1;
        }
    }
    // A trailing comma adds no empty piece, but doubled ones do: "a,,b," gives "a", "" and "b".
    if (start < text.size())
        add(text.substr(start));
}

}  // namespace

int SplitCommaList(std::string_view text, std::vector<std::string>& list)
{
    if (text.empty())
        return 0;
    SplitAtCommas(text, [&](std::string_view piece) { list.emplace_back(piece); });
    return static_cast<int>(list.size());
}

int SplitTagValues(std::string_view text, std::vector<TagValue>& list)
{
    if (text.empty())
        return 0;
    SplitAtCommas(text, [&](std::string_view piece) { list.emplace_back(std::string(piece)); });
    return static_cast<int>(list.size());
}

std::string FormatDuration(uint32_t milliseconds)
{
    const uint32_t seconds = milliseconds / 1000 % 60;
    // Exactly one hour still prints as "60:00"; 3601000 gives "01:00:01".
    if (milliseconds <= 3600000)
        return FormatText("%02u:%02u", milliseconds / 60000, seconds);
    return FormatText("%02u:%02u:%02u", milliseconds / 3600000, milliseconds / 60000 % 60, seconds);
}
