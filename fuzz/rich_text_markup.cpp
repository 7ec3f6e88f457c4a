// Rich text markup from outside bytes: the scanner and the readers of every tag it offers.
#include "engine/widgets/RichTextMarkup.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

class ReadingSink : public MarkupSink {
public:
    void BeginScan() override {}
    int AppendCharacter(const char* text) override
    {
        const bool two = static_cast<unsigned char>(text[0]) >= 0x81 && text[1] != '\0';
        characters += two ? 2 : 1;
        return two ? 2 : 1;
    }
    bool TakeStyleTag(const std::string& tag) override
    {
        const StyleTagValues v = ReadStyleTag(tag);
        characters += v.face.size() + v.url.size() + v.urlText.size() + v.urlLoad.size();
        return v.notify || v.hasColour || (tag.size() & 1);
    }
    bool TakeObjectTag(const std::string& tag) override
    {
        const ObjectTagValues v = ReadObjectTag(tag);
        for (const TagValue& item : v.items)
            characters += static_cast<size_t>(item.ToInt() & 1);
        return v.kind != ObjectTagKind::kNone;
    }
    void RestoreFormat() override {}
    void EndScan() override {}

    size_t characters = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The text ends at its first NUL, as the box receives it.
    const std::string text(reinterpret_cast<const char*>(data), size);
    ReadingSink sink;
    ScanMarkup(text.c_str(), sink);
    return 0;
}
