// The chat's markup and its emote index from outside bytes: the reading of every tag,
// link and emote code into a recording sink, a peer's text that must make no link once
// neutralised, and the index split into entries.
#include "framework/frame/ChatBox.h"
#include "framework/frame/ChatMarkup.h"
#include "framework/frame/ChatPeerText.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

class RecordingSink final : public ChatMarkupSink {
public:
    void BeginScan() override { saved = style; }
    int AppendCharacter(const char* text) override
    {
        const bool two = static_cast<unsigned char>(text[0]) >= 0x81 && text[1] != '\0';
        characters += two ? 2 : 1;
        return two ? 2 : 1;
    }
    bool TakeObjectTag(const std::string& tag) override
    {
        const std::optional<std::string> code = EmoteCodeOf(tag);
        if (!code)
            return ReadObjectTag(tag).kind != ObjectTagKind::kNone;
        characters += code->size();
        return (code->size() & 1) != 0;
    }
    void RestoreFormat() override { style = saved; }
    void EndScan() override { style = saved; }
    bool LinksEnabled() const override { return (characters & 1) == 0; }
    int32_t MaxFontSize() const override { return 3000; }
    ChatStyle CurrentStyle() const override { return style; }
    void ApplyStyle(const ChatStyle& next) override
    {
        if (next.face.size() > kChatFaceBytes || next.size > 3000)
            __builtin_trap();
        style = next;
    }
    void AppendLink(const std::string& target, const std::string& shown, const std::string& preview) override
    {
        characters += target.size() + shown.size() + preview.size();
        ++links;
    }

    ChatStyle style;
    ChatStyle saved;
    size_t characters = 0;
    int links = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    RecordingSink sink;
    // The text ends at its first NUL, as the view receives it.
    ReadChatMarkup(bytes.c_str(), sink);
    // A peer's text, neutralised, makes no link however it is read.
    RecordingSink peer;
    const std::string safe = NeutralisePeerText(std::string_view(bytes.c_str()));
    ReadChatMarkup(safe.c_str(), peer);
    if (peer.links != 0)
        __builtin_trap();
    // The index is read within its length, NULs and all.
    const std::vector<EmoteEntry> entries = ReadEmoteIndex(bytes);
    size_t total = 0;
    for (const EmoteEntry& entry : entries)
        total += entry.code.size();
    if (total > size)
        __builtin_trap();
    return 0;
}
