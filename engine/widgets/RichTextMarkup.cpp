/*
 * Splits marked-up text into characters and tags for a MarkupSink, and reads tag bodies into plain
 * values. ScanMarkup walks the text once and gives '#' and '<' to their own scanners, which offer
 * possible tags to the sink. What the sink refuses goes back to it as ordinary text. ReadStyleTag
 * and ReadObjectTag work apart from the scan: they search a tag body for known keys and read the
 * value behind each with the markup helpers. No state is kept here between calls.
 */
#include "engine/widgets/RichTextMarkup.h"

#include "engine/core/EngineText.h"
#include "engine/widgets/RichTextNode.h"

#include <cstring>
#include <limits>

namespace {

// Compares ranges directly because the standard isdigit is undefined for negative char values,
// which double-byte text can hold.
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Anything that is not a hex digit counts as 0, so a malformed colour still yields a value.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0;
}

// True when the five bytes from `text` lie before the NUL.
bool HasFiveBytes(const char* text)
{
    for (int i = 0; i < 5; ++i) {
        if (text[i] == '\0')
            return false;
    }
    return true;
}

// Handles the '#' at text[0]; the bytes it consumed, or 0 when the '#' is ordinary.
size_t ScanHashCode(const char* text, MarkupSink& sink)
{
    const char next = text[1];
    // The '#' escapes these four characters: "##" appends a single '#' and "#<" a '<' that opens
    // no tag.
    if (next == '#' || next == '<' || next == '>' || next == '/')
        return 1 + sink.AppendCharacter(text + 1);
    // Two digits, as in "#12", leave the '#' as ordinary text. Reading text[2] is in bounds
    // because text[1] is not the NUL.
    if (IsDigit(next) && IsDigit(text[2]))
        return 0;
    if (IsLetter(next)) {
        // The tag is two bytes, such as "#r". The sink reports in following how many bytes after
        // the tag it also used, and the scan skips those too.
        size_t following = 0;
        return sink.TakeStyleTagBefore(std::string(text, 2), text + 2, &following) ? 2 + following : 0;
    }
    if (next != '\0' && HasFiveBytes(text) && sink.TakeObjectTag(std::string(text, 5)))
        return 5;
    return 0;
}

// Handles the '<' at text[0]; the bytes it consumed, or 0 when the '<' is ordinary.
size_t ScanTag(const char* text, MarkupSink& sink)
{
    const char* close = std::strchr(text + 1, '>');
    if (close == nullptr)
        return 0;
    // An empty "<>" restores the format and uses two bytes.
    if (close == text + 1) {
        sink.RestoreFormat();
        return 2;
    }
    const std::string tag(text + 1, static_cast<size_t>(close - text - 1));
    size_t following = 0;
    // Style is tried before object. For "<c=255>" the closing bracket is at 6, so 7 bytes are used
    // plus any following ones. If both are refused, only the '<' becomes text and the scan goes on
    // inside the brackets.
    if (sink.TakeStyleTagBefore(tag, close + 1, &following))
        return static_cast<size_t>(close - text) + 1 + following;
    if (sink.TakeObjectTag(tag))
        return static_cast<size_t>(close - text) + 1;
    return 0;
}

}  // namespace

void ScanMarkup(const char* text, MarkupSink& sink)
{
    sink.BeginScan();
    // Null text still gives the sink a matched BeginScan and EndScan.
    if (text == nullptr) {
        sink.EndScan();
        return;
    }
    size_t at = 0;
    while (text[at] != '\0') {
        size_t used = 0;
        if (text[at] == '#')
            used = ScanHashCode(text + at, sink);
        else if (text[at] == '<')
            used = ScanTag(text + at, sink);
        else if (text[at] == '\r')
            used = 1;
        // Refused '#' and '<' end up here with all other characters. AppendCharacter must return
        // at least 1, or the loop would stand still.
        if (used == 0)
            used = static_cast<size_t>(sink.AppendCharacter(text + at));
        at += used;
    }
    sink.EndScan();
}

namespace markup {

// Gives the position just behind the first match, so "size=12" yields 5. The match may lie
// anywhere in the tag, even inside another key or a value, which matters when adding keys.
size_t FindKey(std::string_view tag, std::string_view key)
{
    const size_t at = tag.find(key);
    return at == std::string_view::npos ? at : at + key.size();
}

// No digits give 0, and numbers beyond 32 bits wrap around.
uint32_t ReadDecimal(std::string_view tag, size_t at)
{
    uint32_t value = 0;
    for (size_t i = at; i < tag.size() && IsDigit(tag[i]); ++i)
        value = value * 10u + static_cast<uint32_t>(tag[i] - '0');
    return value;
}

int32_t ReadSaturated(std::string_view tag, size_t at)
{
    int64_t value = 0;
    for (size_t i = at; i < tag.size() && IsDigit(tag[i]); ++i) {
        value = value * 10 + (tag[i] - '0');
        // Checked after each digit, so the 64-bit value cannot overflow however long the number
        // is.
        if (value > std::numeric_limits<int32_t>::max())
            return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(value);
}

// Turns red, green, blue digits into a value with red in the low byte: "FF8000" becomes 0x0080FF.
// Missing digits count as 0.
uint32_t ReadHexColour(std::string_view tag, size_t at)
{
    int digits[6] = {};
    for (size_t i = 0; i < 6 && at + i < tag.size(); ++i)
        digits[i] = HexDigit(tag[at + i]);
    const uint32_t red = static_cast<uint32_t>(digits[0] * 16 + digits[1]);
    const uint32_t green = static_cast<uint32_t>(digits[2] * 16 + digits[3]);
    const uint32_t blue = static_cast<uint32_t>(digits[4] * 16 + digits[5]);
    return red | green << 8 | blue << 16;
}

std::string_view ReadValue(std::string_view tag, size_t at)
{
    // Beyond the end substr would throw. The npos of a key that was not found is also caught here
    // and gives an empty value.
    if (at > tag.size())
        return {};
    const std::string_view rest = tag.substr(at);
    return rest.substr(0, rest.find(';'));
}

bool ColourOfLetter(char letter, uint32_t* colour)
{
    switch (letter) {
    case 'w': case 'W': *colour = 0xFFFFFF; return true;
    case 'b': case 'B': *colour = 0xFF0000; return true;
    case 'k': case 'K': *colour = 0x000000; return true;
    case 'r': case 'R': *colour = 0x0000FF; return true;
    case 'g': case 'G': *colour = 0x00FF00; return true;
    case 'y': case 'Y': *colour = 0x00FFFF; return true;
    default: return false;
    }
}

}  // namespace markup

// Keys are looked up independently, so one tag can set several values. Of the three colour forms
// the last one read wins: a letter over "color=", and that over "c=".
StyleTagValues ReadStyleTag(std::string_view tag)
{
    using namespace markup;
    StyleTagValues v;
    // Found anywhere in the tag, this drops all other keys.
    if (tag.find("notify") != std::string_view::npos) {
        v.notify = true;
        return v;
    }
    if (FindKey(tag, "e=b") != std::string_view::npos)
        v.flags |= RTN_BOLD;
    if (FindKey(tag, "e=u") != std::string_view::npos)
        v.flags |= RTN_UNDERLINE;
    if (FindKey(tag, "e=i") != std::string_view::npos)
        v.flags |= RTN_ITALIC;
    if (size_t at = FindKey(tag, "c="); at != std::string_view::npos) {
        v.hasColour = true;
        v.colour = ReadDecimal(tag, at);
    }
    if (size_t at = FindKey(tag, "color="); at != std::string_view::npos) {
        v.hasColour = true;
        v.colour = ReadHexColour(tag, at);
    }
    // For "#r" the letter is at index 1 and gives 0x0000FF. A '#' at the very end has no letter
    // and is skipped.
    if (size_t at = FindKey(tag, "#"); at != std::string_view::npos && at < tag.size()) {
        uint32_t colour = 0;
        if (ColourOfLetter(tag[at], &colour)) {
            v.hasColour = true;
            v.colour = colour;
        }
    }
    if (size_t at = FindKey(tag, "size="); at != std::string_view::npos) {
        v.hasSize = true;
        v.size = ReadSaturated(tag, at);
    }
    if (size_t at = FindKey(tag, "face="); at != std::string_view::npos) {
        v.hasFace = true;
        v.face = std::string(ReadValue(tag, at).substr(0, kFaceBytes));
    }
    if (size_t at = FindKey(tag, "url="); at != std::string_view::npos) {
        v.hasUrl = true;
        v.url = std::string(ReadValue(tag, at));
    }
    if (size_t at = FindKey(tag, "url_text="); at != std::string_view::npos)
        SplitTagValues(ReadValue(tag, at), v.urlText);
    if (size_t at = FindKey(tag, "url_load="); at != std::string_view::npos) {
        v.hasUrlLoad = true;
        SplitTagValues(ReadValue(tag, at), v.urlLoad);
    }
    return v;
}

ObjectTagValues ReadObjectTag(std::string_view tag)
{
    using namespace markup;
    ObjectTagValues v;
    static constexpr struct {
        std::string_view key;
        ObjectTagKind kind;
    } kKeys[] = {{"z=", ObjectTagKind::kPicture}, {"m=", ObjectTagKind::kAnimation}, {"url_btn=", ObjectTagKind::kButton}};
    // The order of the table decides, not the order in the tag: "m=a;z=b" is read as a picture
    // with the value "b".
    for (const auto& key : kKeys) {
        const size_t at = FindKey(tag, key.key);
        if (at == std::string_view::npos)
            continue;
        v.kind = key.kind;
        SplitTagValues(ReadValue(tag, at), v.items);
        break;
    }
    return v;
}
