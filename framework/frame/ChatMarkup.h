#pragma once
// The chat's reading of its markup on top of the engine's scanner: style tags with the
// chat's attributes ("s=" in twips, bold one size up, links that run to the next "<>"),
// colour letters after '#', and five-byte '#' codes that name emotes. The reading only
// decides; what it decides goes to a sink (the chat view, or a recorder in tests).

#include "engine/widgets/RichTextMarkup.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The part of the current style that chat tags change.
struct ChatStyle {
    uint32_t colour = 0;  // 0x00BBGGRR
    uint32_t flags = 0;   // RTN_BOLD, RTN_UNDERLINE, RTN_ITALIC
    int32_t size = 0;
    std::string face;     // at most 31 bytes, whole characters
};

class ChatMarkupSink : public MarkupSink {
public:
    virtual bool LinksEnabled() const = 0;
    virtual int32_t MaxFontSize() const = 0;
    virtual ChatStyle CurrentStyle() const = 0;
    virtual void ApplyStyle(const ChatStyle& style) = 0;
    // `shown` as a link to `target` while links are enabled, else as plain text; the style
    // after it is the style before it.
    virtual void AppendLink(const std::string& target, const std::string& shown, const std::string& preview) = 0;

protected:
    bool TakeStyleTag(const std::string& tag) override;
    bool TakeStyleTagBefore(const std::string& tag, const char* following, size_t* followingUsed) override;
};

constexpr size_t kChatFaceBytes = 31;
constexpr int32_t kTwipsPerInch = 1440;
constexpr int32_t kPixelsPerInch = 96;

// Reads one style tag (a '<' tag's inner text or a '#' letter) into the sink; the text
// after the tag is what an "e=l" or "url=l" link takes as its text. True when any
// attribute was found; `followingUsed` counts the bytes taken after the tag.
bool ReadChatTag(std::string_view tag, const char* following, ChatMarkupSink& sink, size_t* followingUsed);

// Reads a whole NUL-terminated text into the sink.
void ReadChatMarkup(const char* text, ChatMarkupSink& sink);

// The emote code of an object tag that holds a '#': the (at most) four bytes after the
// tag's first byte; nullopt for a tag without '#'.
std::optional<std::string> EmoteCodeOf(std::string_view tag);
