/*
 * Builds a notice line from markup, copied unchanged, and outside text, which passes through
 * AppendMarkupEscaped under a byte budget. ComposeNoticeLine adds up the markup first, so the
 * outside texts share what is left of the capacity, in order. BoundedNoticeLine is its three-piece
 * case.
 */
#include "framework/app/NoticeText.h"

#include "framework/util/GbkText.h"

void AppendMarkupEscaped(std::string& out, std::string_view text, size_t maxBytes)
{
    size_t used = 0;
    for (size_t i = 0; i < text.size() && text[i] != '\0';) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        size_t take = 1;
        bool escape = c == '#' || c == '<' || c == '>';
        if (IsGbkLeadByte(c)) {
            // A lead byte without its second byte would take the next byte of the line.
            if (i + 1 >= text.size() || text[i + 1] == '\0')
                return;
            take = 2;
        }
        // An escape counts as one unit of two bytes: with one byte left, "<" is dropped whole and
        // no lone "#" ends the text.
        size_t cost = escape ? 2 : take;
        if (used + cost > maxBytes)
            return;
        if (escape)
            out.push_back('#');
        out.append(text.data() + i, take);
        used += cost;
        i += take;
    }
}

std::string BoundedNoticeLine(std::string_view prefix, std::string_view text, std::string_view suffix,
                              size_t capacity)
{
    return ComposeNoticeLine({Markup(prefix), Outside(text), Markup(suffix)}, capacity);
}

std::string ComposeNoticeLine(std::initializer_list<NoticePiece> pieces, size_t capacity)
{
    size_t fixed = 0;
    for (const NoticePiece& piece : pieces)
        if (!piece.outside)
            fixed += piece.text.size();
    // Capacity 256 with 20 bytes of markup leaves 235. Comparing before subtracting keeps the
    // unsigned size from wrapping.
    size_t room = capacity > fixed + 1 ? capacity - 1 - fixed : 0;
    std::string line;
    for (const NoticePiece& piece : pieces) {
        if (!piece.outside) {
            line.append(piece.text);
            continue;
        }
        const size_t before = line.size();
        AppendMarkupEscaped(line, piece.text, room);
        // Charges the bytes really added, escapes included.
        room -= line.size() - before;
    }
    return line;
}
