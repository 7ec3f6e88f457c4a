#include "framework/frame/ChatPeerText.h"

namespace {

// A byte the chat reading takes as the first of two (it pairs any byte from 0x81 up).
bool IsLead(char c)
{
    return static_cast<unsigned char>(c) >= 0x81;
}

bool IsEscaped(char c)
{
    return c == '#' || c == '/' || c == '<' || c == '>';
}

// A lead byte followed by a byte that can be its second one; any other lead byte is
// dropped, so that no markup byte ('#', '<', '>') hides behind it.
bool IsWholePair(std::string_view text, size_t at)
{
    if (at + 1 >= text.size())
        return false;
    const auto trail = static_cast<unsigned char>(text[at + 1]);
    return trail >= 0x40 && trail != 0x7F && trail != 0xFF;
}

// True when the four bytes after a '#' pass into the output as they are and hold no markup
// byte: only then may the chat read them as an emote code, since a code that swallowed the
// first byte of an escape, or bytes that are dropped, would bring the markup after it to life.
bool SafeEmoteCode(std::string_view text, size_t at)
{
    if (at + 4 >= text.size())
        return false;
    for (size_t i = at + 1; i <= at + 4; ++i) {
        const char c = text[i];
        if (c == '#' || c == '/' || c == '<' || c == '>')
            return false;
        if (IsLead(c)) {
            if (!IsWholePair(text, i))
                return false;
            ++i;  // its second byte is never a markup byte
        }
    }
    return true;
}

bool MakesLinks(std::string_view tag)
{
    return tag.find("url") != std::string_view::npos || tag.find("e=l") != std::string_view::npos;
}

// The tag's text written so that it shows as typed.
void AppendShownTag(std::string& out, std::string_view tag)
{
    out += "#<";
    for (size_t at = 0; at < tag.size(); ++at) {
        const char c = tag[at];
        if (IsLead(c)) {
            if (IsWholePair(tag, at)) {
                out.append(tag.substr(at, 2));
                ++at;
            }
        } else if (c == '#') {
            out += "##";
        } else if (c == '<') {
            out += "#<";
        } else {
            out += c;
        }
    }
    out += "#>";
}

}  // namespace

std::string NeutralisePeerText(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 8);
    size_t at = 0;
    while (at < text.size()) {
        const char c = text[at];
        if (IsLead(c)) {
            if (IsWholePair(text, at)) {
                out.append(text.substr(at, 2));
                at += 2;
            } else {
                ++at;  // a lead byte without a second byte of its own
            }
            continue;
        }
        if (c == '#') {
            if (at + 1 >= text.size()) {
                out += "##";
                break;
            }
            if (IsEscaped(text[at + 1])) {
                out.append(text.substr(at, 2));
                at += 2;
                continue;
            }
            out += SafeEmoteCode(text, at) ? "#" : "##";
            ++at;
            continue;
        }
        if (c == '<') {
            const size_t close = text.find('>', at + 1);
            if (close == std::string_view::npos) {
                out += "#<";
                ++at;
                continue;
            }
            const std::string_view tag = text.substr(at + 1, close - at - 1);
            if (MakesLinks(tag) || tag.find('<') != std::string_view::npos)
                AppendShownTag(out, tag);
            else
                out.append(text.substr(at, close - at + 1));
            at = close + 1;
            continue;
        }
        if (c == '>') {
            out += "#>";
            ++at;
            continue;
        }
        out += c;
        ++at;
    }
    return out;
}
