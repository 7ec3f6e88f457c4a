// The rich text box: the markup's style and object tags.

#include "engine/widgets/RichTextBox.h"

#include "engine/objects/CanvasObject.h"
#include "engine/widgets/RichInlineObject.h"
#include "engine/widgets/RichLinkElement.h"

#include <algorithm>
#include <cstring>

namespace {

// Colours hold red in the low byte, so this is blue, the same value ColourOfLetter gives for 'b'.
constexpr uint32_t kLinkColour = 0xFF0000;
constexpr double kButtonAboveText = 0.01;

// Items 2 and 3 as width and height when there are exactly four items.
void ReadObjectSize(const std::vector<TagValue>& items, int* width, int* height)
{
    *width = *height = 0;
    if (items.size() == 4) {
        *width = items[2].ToInt();
        *height = items[3].ToInt();
    }
}

}  // namespace

// Applies the tag to the current format, which later characters take on. Returns 0 when nothing in
// the tag had an effect, so that the caller can treat it as something else.
int RichTextBox::ParseStyleTag(const std::string& tag)
{
    const StyleTagValues v = ReadStyleTag(tag);
    if (v.notify)
        return 1;
    bool taken = false;
    if (v.flags != 0) {
        // Flags are only added here, so bold followed by italic gives both.
        charFlags_ |= v.flags;
        taken = true;
    }
    if (v.hasColour) {
        colour_ = v.colour;
        taken = true;
    }
    if (v.hasSize) {
        format_.size = std::min(v.size, maxFontSize_);
        taken = true;
    }
    if (v.hasFace) {
        // Clearing first removes the rest of a longer earlier name, and copying at most one byte
        // less than the array keeps the closing NUL.
        std::memset(format_.face, 0, sizeof(format_.face));
        std::memcpy(format_.face, v.face.data(), std::min(v.face.size(), sizeof(format_.face) - 1));
        taken = true;
    }
    if (v.hasUrl) {
        AppendLink(v.url, v.url, std::string());
        taken = true;
    }
    if (v.urlText.size() >= 2) {
        AppendLink(v.urlText[0].Text(), v.urlText[1].Text(), v.urlText.size() > 2 ? v.urlText[2].Text() : std::string());
        taken = true;
    }
    // The first two items are passed in reverse order. The third and fourth are optional and
    // default to 0 and null.
    if (v.hasUrlLoad && (style_ & RTB_URL_LOAD) && v.urlLoad.size() >= 2) {
        const int flag = v.urlLoad.size() > 2 ? v.urlLoad[2].ToBool() : 0;
        const std::string* extra = v.urlLoad.size() > 3 ? &v.urlLoad[3].Text() : nullptr;
        if (OnUrlLoad(v.urlLoad[1].Text(), v.urlLoad[0].Text(), flag, extra) != 0)
            taken = true;
    }
    return taken ? 1 : 0;
}

// Appends the shown text character by character and marks its first and last nodes as the link's
// bounds. Without RTB_LINKS the text is appended in the current format with no link. Colour and
// flags are put back at the end, so text after the link is not affected.
void RichTextBox::AppendLink(const std::string& address, const std::string& shown, const std::string& preview)
{
    const uint32_t keptColour = colour_;
    const uint32_t keptFlags = charFlags_;
    RichLinkElement* link = nullptr;
    if ((style_ & RTB_LINKS) && !shown.empty()) {
        colour_ = kLinkColour;
        charFlags_ |= RTN_UNDERLINE | RTN_LINK;
        link = new RichLinkElement();
        AddObject(link);
        if (!link->IsAttached()) {
            delete link;
            link = nullptr;
        } else {
            link->Create(address.c_str(), preview.c_str(), GetId());
        }
    }
    const char* text = shown.c_str();
    bool first = true;
    while (*text != '\0') {
        RichTextNode* before = pendingTail_;
        // The return value is the number of bytes used; it must be positive or the loop would not
        // end.
        text += AppendChar(text);
        // An unchanged tail means no node was added, so the start mark waits for the first
        // character that really got one.
        if (link == nullptr || pendingTail_ == before)
            continue;
        if (first) {
            pendingTail_->flags |= RTN_LINK_START;
            SetNodeLink(pendingTail_, link->GetId());
            first = false;
        }
    }
    if (link != nullptr) {
        if (first)
            RemoveObject(link, 0);  // not one character could be appended
        else
            pendingTail_->flags |= RTN_LINK_END;
    }
    colour_ = keptColour;
    charFlags_ = keptFlags;
}

// Make builds the content and returns 0 on failure. Before attachment the object is deleted
// directly; once attached it has to leave through RemoveObject.
template <typename Make>
void RichTextBox::AppendNewInline(Make make)
{
    auto* object = new RichInlineObject();
    AddObject(object);
    if (!object->IsAttached()) {
        delete object;
        return;
    }
    if (make(*object) == 0) {
        RemoveObject(object, 0);
        return;
    }
    // CopySelection puts this text on the clipboard in place of the picture.
    object->SetPlainText("[图片]");
    AppendNode(AppendInlineObject(object));
}

// Returns 1 for a recognised tag even when its image is not found or the object cannot be made.
// Returns 0 for an unknown or empty tag, and for a button without links enabled or with fewer than
// two items.
int RichTextBox::ParseObjectTag(const std::string& tag)
{
    const ObjectTagValues v = ReadObjectTag(tag);
    if (v.kind == ObjectTagKind::kNone || v.items.empty())
        return 0;
    int width = 0;
    int height = 0;
    ReadObjectSize(v.items, &width, &height);
    ImageFrameInfo image{};
    switch (v.kind) {
    case ObjectTagKind::kPicture: {
        // Four items such as a name, 2, 32 and 16 mean frame 2 at 32 by 16. With two items the
        // frame is still read, but the size is passed as 0 by 0.
        const int frame = v.items.size() >= 2 ? v.items[1].ToInt() : 0;
        GetImage(&image, v.items[0].Text().c_str(), frame);
        if (image.record != nullptr)
            AppendNewInline([&](RichInlineObject& o) { return o.CreatePicture(image, width, height); });
        return 1;
    }
    case ObjectTagKind::kAnimation: {
        // The lookup only tests that the image exists; CreateAnimation takes the name itself.
        GetImage(&image, v.items[0].Text().c_str(), 0);
        if (image.record != nullptr)
            AppendNewInline(
                [&](RichInlineObject& o) { return o.CreateAnimation(v.items[0].Text().c_str(), width, height); });
        return 1;
    }
    case ObjectTagKind::kButton: {
        if (!(style_ & RTB_LINKS) || v.items.size() < 2)
            return 0;
        GetImage(&image, v.items[1].Text().c_str(), 0);
        if (image.record == nullptr)
            return 1;
        auto* object = new RichInlineObject();
        AddObject(object);
        if (!object->IsAttached()) {
            delete object;
            return 1;
        }
        if (object->CreateButton(v.items[1].Text().c_str(), GetId(), width, height) == 0) {
            RemoveObject(object, 0);
            return 1;
        }
        object->SetLinkText(v.items[0].Text().c_str());
        object->SetPlainText(v.items[0].Text().c_str());
        object->SetClipRect(GetTextRect());
        object->SetDepth((textCanvas_ ? textCanvas_->GetDepth() : GetDepth()) + kButtonAboveText);
        RichTextNode* node = NewNode();
        // The object is already attached, so without a node to place it in the text it must be
        // removed again.
        if (node == nullptr) {
            RemoveObject(object, 0);
            return 1;
        }
        node->flags = RTN_OBJECT;
        // Node sizes have 16 bits. Without the clamp a width of 70000 would wrap to 4464.
        node->width = static_cast<uint16_t>(std::clamp(object->GetWidthPx(), 0, 0xFFFF));
        node->height = static_cast<uint16_t>(std::clamp(object->GetHeightPx(), 0, 0xFFFF));
        node->SetObjectId(object->GetId());
        AppendNode(node);
        return 1;
    }
    case ObjectTagKind::kNone:
        break;
    }
    return 0;
}
