#pragma once
// One scenario line cut into tokens, with a cursor for the directive parsers.

#include "tools/gameserver/Scenario.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gameserver {

struct Token {
    std::string text;  // a quoted token: its content with the escapes resolved
    bool quoted = false;
};

// Cuts at blanks outside double quotes; '#' outside quotes ends the line. Inside
// quotes \" \\ \n \r \t are escapes. False for an unterminated quote.
bool Tokenize(const std::string& line, std::vector<Token>& out, std::string& error);

class LineCursor {
public:
    explicit LineCursor(std::vector<Token> tokens) : tokens_(std::move(tokens)) {}

    bool AtEnd() const { return at_ >= tokens_.size(); }
    // The next bare word (not quoted), without taking it; empty at the end.
    std::string Peek() const;
    bool TakeWord(const std::string& word);
    bool TakeAnyWord(std::string& out);
    bool TakeQuoted(std::string& out);
    // A quoted text or a bare word.
    bool TakeText(std::string& out);
    // Decimal or 0x, with an optional minus sign, within int32 (or int64).
    bool TakeInt(int32_t& out);
    bool TakeInt64(int64_t& out);
    bool NextIsInt() const;

private:
    std::vector<Token> tokens_;
    size_t at_ = 0;
};

// The DATA pieces up to the end of the line.
bool ParseData(LineCursor& cursor, const std::string& baseFolder, DataSpec& out, std::string& error);

}  // namespace gameserver
