#pragma once
// Text functions of the markup and of resource names. Texts are GBK: a byte of 0x80 or
// more starts a two-byte character.

#include "engine/core/TagValue.h"

#include <string>
#include <string_view>
#include <vector>

// 'A'..'Z' become 'a'..'z'; both bytes of a two-byte character are left alone.
void LowerCaseAscii(std::string& text);
void LowerCaseAscii(char* text);

// The decimal value at the start of the text (leading blanks and a sign allowed), clamped
// to the 32-bit range; 0 when the text does not start with a number.
int TextToInt(std::string_view text);

// The text strictly between its first and last double quote; the text itself when it
// holds fewer than two quotes.
std::string GetQuotedText(std::string_view text);

// Appends the comma-separated pieces to the list: every piece before a comma (empty
// ones too) and the last piece when it is not empty. Answers the list's new count, or 0
// for an empty text.
int SplitCommaList(std::string_view text, std::vector<std::string>& list);
// As SplitCommaList, each piece as a TagValue of kind 5 and flag 0.
int SplitTagValues(std::string_view text, std::vector<TagValue>& list);

// The clock text of a duration: "mm:ss" up to one hour inclusive, "hh:mm:ss" above.
std::string FormatDuration(uint32_t milliseconds);
