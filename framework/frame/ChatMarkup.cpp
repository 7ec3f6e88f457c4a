/*
 * Turns one chat tag into calls on a sink. The scanner started by ReadChatMarkup hands style tags
 * to the sink's two TakeStyleTag methods, and both end in ReadChatTag. That copies the sink's
 * current style, changes the copy by what the tag holds, applies it once and then appends links,
 * so a link follows the style of its own tag. Nothing is kept here between tags; the running style
 * lives in the sink.
 */
#include "framework/frame/ChatMarkup.h"

#include "engine/widgets/RichTextNode.h"
#include "framework/util/GbkText.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kEmoteCodeBytes = 4;

bool Has(std::string_view tag, std::string_view key)
{
    return markup::FindKey(tag, key) != std::string_view::npos;
}

// The size a tag names, at most the largest size; the last key found wins.
bool ReadSize(std::string_view tag, int32_t largest, int32_t* size)
{
    bool found = false;
    if (size_t at = markup::FindKey(tag, "s="); at != std::string_view::npos) {
        // Scaled in 64 bits and capped before narrowing, so a saturated number cannot overflow:
        // 240 * 96 / 1440 = 16.
        const int64_t twips = markup::ReadSaturated(tag, at);
        *size = static_cast<int32_t>(std::min<int64_t>(twips * kPixelsPerInch / kTwipsPerInch, largest));
        found = true;
    }
    if (size_t at = markup::FindKey(tag, "size="); at != std::string_view::npos) {
        *size = std::min(markup::ReadSaturated(tag, at), largest);
        found = true;
    }
    return found;
}

// The text after the tag up to the next "<>" becomes a link to itself; the bytes taken.
size_t ReadFollowingLink(const char* following, ChatMarkupSink& sink)
{
    // "abc<>def" links "abc" and returns 5, the text plus the two bytes of "<>". The next '<' must
    // itself begin "<>": "abc<b>x<>" returns 0 and adds no link.
    const char* open = std::strchr(following, '<');
    if (open == nullptr || open[1] != '>')
        return 0;
    const std::string text(following, static_cast<size_t>(open - following));
    sink.AppendLink(text, text, std::string());
    return text.size() + 2;
}

}  // namespace

bool ChatMarkupSink::TakeStyleTag(const std::string& tag)
{
    size_t unused = 0;
    return ReadChatTag(tag, "", *this, &unused);
}

bool ChatMarkupSink::TakeStyleTagBefore(const std::string& tag, const char* following, size_t* followingUsed)
{
    return ReadChatTag(tag, following, *this, followingUsed);
}

bool ReadChatTag(std::string_view tag, const char* following, ChatMarkupSink& sink, size_t* followingUsed)
{
    *followingUsed = 0;
    // Flags, colours, "size=", "url=" and "url_text=" read as every box reads them.
    const StyleTagValues v = ReadStyleTag(tag);
    if (v.notify)
        return true;
    ChatStyle style = sink.CurrentStyle();
    bool found = false;
    if (v.flags != 0) {
        style.flags |= v.flags;
        found = true;
    }
    if (v.hasColour) {
        style.colour = v.colour;
        found = true;
    }
    const int32_t largest = sink.MaxFontSize();
    found |= ReadSize(tag, largest, &style.size);
    // Bold text grows by one size with every tag read while it is on.
    const bool grows = (style.flags & RTN_BOLD) != 0;
    // Runs after the size keys: with bold on, "s=240" gives 17, and a tag that names no size still
    // lifts 12 to 13.
    if (grows)
        style.size = static_cast<int32_t>(std::min<int64_t>(int64_t{style.size} + 1, largest));
    if (size_t at = markup::FindKey(tag, "face="); at != std::string_view::npos) {
        style.face = std::string(GbkCut(markup::ReadValue(tag, at), kChatFaceBytes));
        found = true;
    }
    if (found || grows)
        sink.ApplyStyle(style);
    // Goes ahead of an ordinary url. With links disabled the tag still counts as found but takes
    // no bytes, so the text after it stays with the caller.
    if (Has(tag, "e=l") || Has(tag, "url=l")) {
        found = true;
        if (sink.LinksEnabled())
            *followingUsed = ReadFollowingLink(following == nullptr ? "" : following, sink);
    } else if (v.hasUrl) {
        sink.AppendLink(v.url, v.url, std::string());
        found = true;
    }
    if (v.urlText.size() >= 2) {
        sink.AppendLink(v.urlText[0].Text(), v.urlText[1].Text(), v.urlText.size() > 2 ? v.urlText[2].Text() : "");
        found = true;
    }
    return found;
}

void ReadChatMarkup(const char* text, ChatMarkupSink& sink)
{
    ScanMarkup(text, sink);
}

std::optional<std::string> EmoteCodeOf(std::string_view tag)
{
    if (tag.find('#') == std::string_view::npos || tag.empty())
        return std::nullopt;
    // The first byte is dropped whatever it is: "#1234" gives "1234", a lone "#" an empty code.
    return std::string(tag.substr(1, kEmoteCodeBytes));
}
