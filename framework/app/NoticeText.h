#pragma once
// Lines of chat notices that carry a text from the server or from other players: the
// text is escaped for the chat markup ("#", "<" and ">" become "##", "#<", "#>"), so it
// can never make a tag, and the line fits a fixed buffer without splitting a two-byte
// character or an escape.

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

constexpr size_t kNoticeLineBytes = 256;  // the chat line buffer, its zero included

// Appends the text escaped, at most maxBytes bytes, ending on a whole character;
// the text ends at its first zero byte.
void AppendMarkupEscaped(std::string& out, std::string_view text, size_t maxBytes);

// prefix + the escaped text + suffix, the text cut so that the line has at most
// capacity - 1 bytes. The prefix and suffix are the program's own markup.
std::string BoundedNoticeLine(std::string_view prefix, std::string_view text, std::string_view suffix,
                              size_t capacity = kNoticeLineBytes);

// One piece of a notice line: the program's own markup, or a text from a player or the
// server, which is escaped.
struct NoticePiece {
    std::string_view text;
    bool outside = false;
};
inline NoticePiece Markup(std::string_view text)
{
    return {text, false};
}
inline NoticePiece Outside(std::string_view text)
{
    return {text, true};
}
// The pieces in order, the outside texts escaped and cut (each to what is left) so that
// the line has at most capacity - 1 bytes with all of its markup.
std::string ComposeNoticeLine(std::initializer_list<NoticePiece> pieces, size_t capacity = kNoticeLineBytes);
