/*
 * Chooses a font size for a GBK label from its byte count, taking a one-byte character as half a
 * size wide and a two-byte one as a full size. FitLabelText works in passes: it derives size,
 * margins and spacing, tries two rows, writes the style, and shortens the text and starts over
 * when the size is below the minimum.
 */
#include "engine/text/LabelFit.h"

#include "engine/core/NumericCast.h"

#include <algorithm>

namespace {

// A trail byte with its top bit set answers true as well, so the answer marks a character's start
// just where the caller stands on one.
bool IsLead(char c)
{
    return static_cast<unsigned char>(c) > 0x7F;
}

// Byte length of the character at the text's start.
size_t FirstCharacterLength(const std::string& text)
{
    return IsLead(text[0]) && text.size() >= 2 ? 2 : 1;
}

// True when a cut after `length` bytes falls between two characters.
bool IsCharacterBoundary(const std::string& text, size_t length)
{
    size_t at = 0;
    while (at < length) {
        at += IsLead(text[at]) && at + 1 < text.size() ? 2 : 1;
    }
    return at == length;
}

// Ends a text of more than four bytes in two dots: one byte shorter when the last four
// bytes hold an odd number of high bytes, else two. The kept part never ends inside a
// two-byte character.
void EndInDots(std::string& text)
{
    const size_t n = text.size();
    int high = 0;
    for (size_t i = n - 4; i < n; ++i) {
        high += IsLead(text[i]) ? 1 : 0;
    }
    size_t keep = (high % 2 == 1) ? n - 3 : n - 4;
    // Counting high bytes misleads when a trail byte is below 0x80, so the cut is checked by
    // walking from the start. Position 0 is a boundary, so keep cannot drop below it.
    if (!IsCharacterBoundary(text, keep)) {
        --keep;
    }
    text.resize(keep);
    text += "..";
}

struct CharacterCounts {
    int doubles = 0;
    int singles = 0;
};

CharacterCounts CountCharacters(const std::string& text)
{
    CharacterCounts counts;
    size_t at = 0;
    while (at < text.size()) {
        if (IsLead(text[at]) && at + 1 < text.size()) {
            ++counts.doubles;
            at += 2;
        } else {
            ++counts.singles;
            ++at;
        }
    }
    return counts;
}

} // namespace

LabelOrigin FitLabelText(int W, int H, std::string& text, FontInfo& style, int mx, int my, int S)
{
    int hm = 0;
    int vm = 0;
    LabelOrigin origin;
    for (;;) {
        int n = static_cast<int>(text.size());
        if (n == 0) {
            return origin;
        }
        bool shortened = false;
        if (mx != 0) {
            hm = mx;
        }
        if (my != 0) {
            vm = my;
        }
        // n bytes take t * n / 2 pixels and free margins of t / 2 on both sides add t, hence 2 * W
        // / (n + 2): 60 pixels and 8 bytes give 12.
        int t = mx != 0 ? 2 * (W - 2 * hm) / n : 2 * W / (n + 2);
        const int u = my != 0 ? H - 2 * vm : TruncToInt32(H / 1.5);
        t = std::min(t, u);
        if (mx == 0) {
            hm = t / 2;
        }
        if (my == 0) {
            vm = t / 4;
        }
        int size = S != 0 ? S : t;
        size = (size / 2) * 2;
        const int minSize = std::max(std::min(W, H) / 5, 12);

        if (S != 0) {
            while (W - 2 * hm - size * n / 2 < 0) {
                if (n <= 2) {
                    text.clear();
                    return origin;
                }
                if (n <= 4) {
                    text.resize(FirstCharacterLength(text));
                } else {
                    EndInDots(text);
                }
                shortened = true;
                n = static_cast<int>(text.size());
            }
        }

        const CharacterCounts all = CountCharacters(text);
        int d = all.doubles;
        int s = all.singles;
        if (IsLead(text[0]) && text.size() >= 2) {
            --d;
        } else {
            --s;
        }

        int x = std::max(hm, (W - size * n / 2) / (s + 2 * d + 2));
        int y = (H - size) / 2;
        int spacing = 0;
        // For a lone character the gap weights add up to 0, so the division is skipped.
        if (n > 2 || (n == 2 && all.singles > 0)) {
            spacing = (W - 2 * x - size * n / 2) / (s + 2 * d);
        }
        int rowSpacing = 0;
        x = (W - spacing * (s + 2 * d) - size * n / 2) / 2;

        if (S == 0 && !shortened && all.singles == 0 && n % 4 == 0) {
            // A row holds n / 4 two-byte characters. With no fixed margins, 8 bytes in a 60 by 60
            // box give t2 = 20 against a one-row size of 12, so two rows win.
            int t2 = mx != 0 ? 4 * (W - 2 * hm) / n : 2 * W / (n / 2 + 2);
            const int u2 = my != 0 ? (H - 2 * vm) / 2 : H / 3;
            t2 = std::min(t2, u2);
            if (mx == 0) {
                hm = t2 / 2;
            }
            if (my == 0) {
                vm = t2 / 2;
            }
            if (t2 >= size) {
                size = (t2 / 2) * 2;
                const int g = 2 * d - 2;
                x = std::max(hm, (W - size * n / 4) / (g / 2 + 2));
                y = std::max(my, (H - 2 * size) / 3);
                spacing = n > 4 ? (W - 2 * x - size * n / 4) / (g / 2) : 0;
                rowSpacing = H - 2 * y - 2 * size;
                x = (W - spacing * (g / 2) - size * n / 4) / 2;
            }
        }

        style.size = size;
        style.charSpacing = spacing;
        style.rowSpacing = rowSpacing;
        style.leftMargin = x;
        origin = LabelOrigin{x, y};

        // Fewer bytes let the next pass reach a larger size; at four bytes or fewer a size below
        // the minimum is accepted.
        if (S == 0 && size < minSize && n > 4) {
            EndInDots(text);
            shortened = true;
        }
        // A pass that shortened nothing would repeat itself unchanged.
        if (size >= minSize || n <= 4 || !shortened) {
            return origin;
        }
    }
}
