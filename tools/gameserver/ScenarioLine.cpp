/*
 * Cuts a scenario line into tokens and reads them in order. Tokenize fills the list, resolving
 * escapes and marking what stood in quotes; a LineCursor holding such a list then moves at_
 * forward through it. The Take methods advance only when the token has the form asked for, so
 * after a failed call the caller can try another form on the same token. Numbers stay plain words
 * until ParseInt64 reads them.
 */
#include "tools/gameserver/ScenarioLine.h"

#include <cerrno>
#include <cstdlib>

namespace gameserver {

namespace {

// Gathers the magnitude as unsigned and applies the sign last, so that the lowest int64 value,
// whose magnitude does not fit int64_t, can still be read. An empty text, a lone "-" and a leading
// plus sign are refused, and out is written only on success.
bool ParseInt64(const std::string& text, int64_t& out)
{
    if (text.empty())
        return false;
    size_t at = 0;
    bool negative = false;
    if (text[0] == '-') {
        negative = true;
        at = 1;
    }
    int base = 10;
    // The prefix counts only with something behind it: "0x" alone stays decimal and fails at the
    // x.
    if (text.size() > at + 2 && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X')) {
        base = 16;
        at += 2;
    }
    if (at >= text.size())
        return false;
    uint64_t value = 0;
    for (; at < text.size(); ++at) {
        char c = text[at];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return false;
        // Tests for overflow before multiplying, because unsigned arithmetic would wrap unnoticed.
        // For 18446744073709551616 the last step has value 1844674407370955161 and digit 6; the
        // limit is then 1844674407370955160, so the text is refused, while a final 5 would pass.
        if (value > (UINT64_MAX - static_cast<uint64_t>(digit)) / static_cast<uint64_t>(base))
            return false;
        value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
    }
    // Hexadecimal may give the bit pattern of a negative number (0xFFFFFFFF).
    if (negative) {
        if (value > static_cast<uint64_t>(INT64_MAX) + 1)
            return false;
        // The subtraction is done unsigned, where a magnitude of 2^63 is no overflow; it gives
        // INT64_MIN.
        out = static_cast<int64_t>(0 - value);
    } else {
        if (value > static_cast<uint64_t>(INT64_MAX))
            return false;
        out = static_cast<int64_t>(value);
    }
    return true;
}

}  // namespace

bool Tokenize(const std::string& line, std::vector<Token>& out, std::string& error)
{
    out.clear();
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++i;
            continue;
        }
        if (c == '#')
            break;
        Token token;
        if (c == '"') {
            token.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char d = line[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                // A backslash that is the last character of the line is kept as text, and the
                // missing closing quote then fails the line.
                if (d == '\\' && i < line.size()) {
                    char e = line[i++];
                    switch (e) {
                    case 'n': token.text += '\n'; break;
                    case 'r': token.text += '\r'; break;
                    case 't': token.text += '\t'; break;
                    // Covers \" and \\, and keeps the character of an unlisted escape without its
                    // backslash: \q gives q.
                    default: token.text += e; break;
                    }
                    continue;
                }
                token.text += d;
            }
            if (!closed) {
                error = "unterminated text";
                return false;
            }
        } else {
            // A quote or '#' ends a bare word even without a blank, so ab"cd" gives the word ab
            // and the quoted text cd. The first character has already been checked against these
            // stops, so the loop takes at least one and the scan moves on.
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '\n' &&
                   line[i] != '"' && line[i] != '#')
                token.text += line[i++];
        }
        out.push_back(std::move(token));
    }
    return true;
}

// An empty result can mean the end or a quoted token; AtEnd tells the two apart.
std::string LineCursor::Peek() const
{
    if (AtEnd() || tokens_[at_].quoted)
        return {};
    return tokens_[at_].text;
}

bool LineCursor::TakeWord(const std::string& word)
{
    if (AtEnd() || tokens_[at_].quoted || tokens_[at_].text != word)
        return false;
    ++at_;
    return true;
}

bool LineCursor::TakeAnyWord(std::string& out)
{
    if (AtEnd() || tokens_[at_].quoted)
        return false;
    out = tokens_[at_++].text;
    return true;
}

bool LineCursor::TakeQuoted(std::string& out)
{
    if (AtEnd() || !tokens_[at_].quoted)
        return false;
    out = tokens_[at_++].text;
    return true;
}

bool LineCursor::TakeText(std::string& out)
{
    if (AtEnd())
        return false;
    out = tokens_[at_++].text;
    return true;
}

bool LineCursor::TakeInt64(int64_t& out)
{
    if (AtEnd() || tokens_[at_].quoted || !ParseInt64(tokens_[at_].text, out))
        return false;
    ++at_;
    return true;
}

bool LineCursor::TakeInt(int32_t& out)
{
    if (AtEnd() || tokens_[at_].quoted)
        return false;
    int64_t value = 0;
    if (!ParseInt64(tokens_[at_].text, value))
        return false;
    // Up to 0xFFFFFFFF as a bit pattern; below INT32_MIN nothing.
    if (value < INT32_MIN || value > static_cast<int64_t>(UINT32_MAX))
        return false;
    // The base is no longer known here, so decimal 4294967295 gives -1 just as 0xFFFFFFFF does.
    out = static_cast<int32_t>(static_cast<uint32_t>(value));
    ++at_;
    return true;
}

bool LineCursor::NextIsInt() const
{
    int64_t value = 0;
    return !AtEnd() && !tokens_[at_].quoted && ParseInt64(tokens_[at_].text, value);
}

}  // namespace gameserver
