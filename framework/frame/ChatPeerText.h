#pragma once
// Text from other players made safe for the chat markup before it enters a chat line: what
// could make a link, a link button or a link picture is shown as typed, while colours,
// sizes, faces, badges and emote codes stay.

#include <string>
#include <string_view>

// Walks the text as the chat reading does: escapes ('#' with '#', '/', '<' or '>') stay;
// a tag ('<' up to the next '>') whose text holds "url" or "e=l" becomes "#<", its text
// with every '#' doubled and every '<' escaped, and "#>"; other tags stay; a '<' or '>'
// that makes no tag is escaped; a '#' is doubled unless the four bytes after it stay as they
// are and hold no markup byte.
// Two-byte characters are never split: a lead byte without a second byte of its own is
// dropped, and a final '#' is doubled, so nothing the text ends with can join the markup
// that follows it.
std::string NeutralisePeerText(std::string_view text);
