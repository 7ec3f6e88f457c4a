#pragma once
// The rich text markup: a NUL-terminated GBK text with style tags ("<c=255,e=b>"), the
// empty tag "<>" that returns to the format the text started with, short '#' codes,
// escapes ("##", "#<", "#>", "#/"), links and object tags. The scanner only decides
// what each piece of the text is and hands it to a sink; the readers of the tag
// attributes are pure functions. Nothing here reads past the text's NUL or a tag's end.

#include "engine/core/TagValue.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What the scanner writes to: the rich text box, or a recorder in tests.
class MarkupSink {
public:
    virtual ~MarkupSink() = default;
    // Called once before the first piece: resets the pending run, saves the format.
    virtual void BeginScan() = 0;
    // Appends the character at `text` (NUL-terminated) in the current format; answers
    // the bytes it used, 1 or 2.
    virtual int AppendCharacter(const char* text) = 0;
    // A '<' tag's inner text or a two-byte '#' code; true when taken.
    virtual bool TakeStyleTag(const std::string& tag) = 0;
    // The same, with the text that follows the tag (up to the NUL): a reader that takes
    // some of it as well (a link's text) sets `followingUsed` to the bytes it took.
    virtual bool TakeStyleTagBefore(const std::string& tag, const char* following, size_t* followingUsed)
    {
        (void)following;
        *followingUsed = 0;
        return TakeStyleTag(tag);
    }
    // A '<' tag's inner text or a five-byte '#' code; true when taken.
    virtual bool TakeObjectTag(const std::string& tag) = 0;
    // "<>": the format saved by BeginScan becomes current again.
    virtual void RestoreFormat() = 0;
    // The text's end: commits the pending run and restores the saved format.
    virtual void EndScan() = 0;
};

void ScanMarkup(const char* text, MarkupSink& sink);

// Attribute values of one style tag, read by a plain substring search of each key.
struct StyleTagValues {
    bool notify = false;        // "notify": the tag is swallowed whole
    uint32_t flags = 0;         // RTN_BOLD, RTN_UNDERLINE, RTN_ITALIC from "e=b", "e=u", "e=i"
    bool hasColour = false;     // "c=", "color=" or a '#' colour letter (the last one wins)
    uint32_t colour = 0;        // 0x00BBGGRR
    bool hasSize = false;
    int32_t size = 0;           // "size=", saturated at the 32-bit maximum
    bool hasFace = false;
    std::string face;           // "face=", at most 31 bytes
    bool hasUrl = false;
    std::string url;            // "url="
    std::vector<TagValue> urlText;  // "url_text=" items (address, shown text, preview)
    bool hasUrlLoad = false;
    std::vector<TagValue> urlLoad;  // "url_load=" items
};
StyleTagValues ReadStyleTag(std::string_view tag);

enum class ObjectTagKind { kNone, kPicture, kAnimation, kButton };
// The object key that decides a tag ("z=", then "m=", then "url_btn=") and its items.
struct ObjectTagValues {
    ObjectTagKind kind = ObjectTagKind::kNone;
    std::vector<TagValue> items;
};
ObjectTagValues ReadObjectTag(std::string_view tag);

namespace markup {

constexpr size_t kFaceBytes = 31;

// The position just after the first occurrence of `key`, or npos.
size_t FindKey(std::string_view tag, std::string_view key);
// The decimal digits from `at` (none gives 0), wrapping modulo 2^32.
uint32_t ReadDecimal(std::string_view tag, size_t at);
// The decimal digits from `at` (none gives 0), saturated at the 32-bit maximum.
int32_t ReadSaturated(std::string_view tag, size_t at);
// Six hexadecimal digits RRGGBB from `at` as 0x00BBGGRR; a missing or non-hex digit is 0.
uint32_t ReadHexColour(std::string_view tag, size_t at);
// From `at` to just before the first ';' after it, or to the tag's end.
std::string_view ReadValue(std::string_view tag, size_t at);
// The colour of a '#' letter (w, b, k, r, g, y in either case); false for another.
bool ColourOfLetter(char letter, uint32_t* colour);

}  // namespace markup
