// The plate's chat bubble: the text of a call with its emote tags turned into animated
// faces, shown for five seconds beside the plate.

#include "engine/objects/AreaObject.h"
#include "engine/objects/CanvasObject.h"
#include "engine/objects/PictureObject.h"
#include "engine/text/TextRenderer.h"
#include "game/PhraseTables.h"
#include "game/GameAreaBox.h"
#include "game/VamuPlayerBoard.h"

#include <string>

namespace {

constexpr uint32_t kBubbleTextColour = 0x01CFFB;
constexpr const char* kFace = "宋体";
constexpr int kBubbleFontSize = 15;
constexpr const char* kBubbleImage = "chat";
constexpr const char* kFacePrefix = "zqf";
// The links of an emote to the text canvas (move, size, invalidate, rotate, show, hide).
constexpr uint32_t kEmoteLinks = 0x1900A2;
constexpr size_t kTagBytes = 5;

// The side and top views 1 and 2 have their own bubble pictures; views 0 and 3 share frame 0.
int BubbleFrame(int view)
{
    return view == 1 ? 3 : view == 2 ? 4 : 0;
}

// The tag that the text starts with, or an empty view; never reads past the text.
std::string_view LeadingTag(std::string_view text)
{
    // A tag is '#' and four more bytes. The length is checked first, so the five-byte head is
    // complete when it is compared.
    if (text.size() < kTagBytes || text[0] != '#')
        return {};
    const std::string_view head = text.substr(0, kTagBytes);
    for (std::string_view tag : EmoteTags)
        if (tag == head)
            return head;
    return {};
}

}  // namespace

bool VamuPlayerBoard::HasEmote(std::string_view text)
{
    if (text.find('#') == std::string_view::npos)
        return false;
    for (std::string_view tag : EmoteTags)
        if (text.find(tag) != std::string_view::npos)
            return true;
    return false;
}

// Without a renderer the width is 0, and text laid out with it neither advances nor wraps.
int VamuPlayerBoard::MeasureWidth(const char* text)
{
    TextRenderer* renderer = bubbleText != nullptr ? bubbleText->GetTextRenderer() : nullptr;
    if (renderer == nullptr)
        return 0;
    int width = 0;
    int height = 0;
    renderer->Lock();
    FontInfo saved{};
    // The renderer's font is saved and put back inside the lock, so measuring leaves no trace for
    // its other users.
    renderer->GetFont(saved);
    renderer->SetFont(bubbleText->GetFontInfo());
    renderer->MeasureText(0, 0, text, width, height);
    renderer->SetFont(saved);
    renderer->Unlock();
    return width;
}

void VamuPlayerBoard::ShowChatBubble(const char* text)
{
    const EngineRect area = table_.GetArea();
    // The limit itself is excluded: an area 599 high shows nothing, one 600 high shows the bubble.
    if (area.bottom - area.top <= kBubbleMinAreaHeight || bubble == nullptr || bubbleText == nullptr)
        return;
    bubble->Hide();
    RemoveEmotes();
    // The old timer is cancelled, or it would close the new bubble before its five seconds are
    // over.
    if (bubbleEvent != 0)
        CancelEvent(bubbleEvent);
    bubbleEvent = 0;
    bubble->Clear();
    ImageFrameInfo picture{};
    GetImage(&picture, kBubbleImage, BubbleFrame(view));
    bubble->DrawImage(picture, (kBubbleWidth - picture.width) / 2, (kBubbleHeight - picture.height) / 2, -1, -1, 0,
                       1.0);

    bubbleText->Clear();
    bubbleText->SetTextColour(kBubbleTextColour);
    bubbleText->SetFont(kBubbleFontSize, 400, kFace);
    const std::string_view shown = text != nullptr ? std::string_view(text) : std::string_view();
    // Text without a tag is drawn in one call; only tagged text needs the character-by-character
    // layout. A null text leaves the picture empty.
    if (HasEmote(shown))
        LayOutRichText(shown);
    else if (text != nullptr)
        bubbleText->DrawText(0, 0, text);

    // Placing comes after the layout because the text canvas is linked to the bubble and the
    // emotes to the text canvas, so they move along with it.
    PlaceBubble();
    bubble->Show();
    bubble->Invalidate();
    const EngineMessage timeUp(GetId(), MSG_PLATE_BUBBLE_TIME_UP, 0, 0);
    bubbleEvent = Delay(kBubbleMilliseconds, &timeUp);
}

void VamuPlayerBoard::LayOutRichText(std::string_view text)
{
    // Two sample widths stand for all characters: one for two-byte characters, one for single
    // bytes.
    const int wide = MeasureWidth("我");
    const int narrow = MeasureWidth("w");
    int x = 0;
    int y = kBubbleTextTop;
    size_t pos = 0;
    // Each round moves forward, by a whole tag or by at least one byte. A '#' that starts no known
    // tag is drawn as ordinary text, since the search for the next one begins behind it.
    while (pos < text.size()) {
        const std::string_view tag = LeadingTag(text.substr(pos));
        if (!tag.empty()) {
            AddEmote(tag, x, y);
            pos += tag.size();
            continue;
        }
        // A text segment: up to the next '#', at least one character. '#' is never the
        // second byte of a two-byte character, so the cut falls between characters.
        size_t end = text.find('#', pos + 1);
        if (end == std::string_view::npos)
            end = text.size();
        LayOutTextSegment(text.substr(pos, end - pos), x, y, wide, narrow);
        pos = end;
    }
}

void VamuPlayerBoard::LayOutTextSegment(std::string_view text, int& x, int& y, int wideWidth, int narrowWidth)
{
    size_t i = 0;
    while (i < text.size()) {
        // A lead byte at the segment's end is drawn alone, never paired with what follows.
        const bool twoByte = static_cast<unsigned char>(text[i]) >= 0x80 && i + 1 < text.size();
        const size_t bytes = twoByte ? 2 : 1;
        const int width = twoByte ? wideWidth : narrowWidth;
        // The pen position is shared with the caller, so text continues where the last emote or
        // segment ended. With characters 15 wide, ten reach 150 and the eleventh would end at 165,
        // past 160, so it starts a new line.
        if (x + width > kBubbleLineWidth) {
            x = 0;
            y += kBubbleLineStep;
        }
        const std::string character(text.substr(i, bytes));
        bubbleText->DrawText(x, y, character.c_str());
        x += width;
        i += bytes;
    }
}

void VamuPlayerBoard::AddEmote(std::string_view tag, int& x, int& y)
{
    const std::string name = std::string(kFacePrefix) + std::string(tag.substr(1));
    ImageFrameInfo face{};
    GetImage(&face, name.c_str(), 0);
    // A tag whose image is missing disappears without a gap: the pen stays and the caller still
    // skips the tag.
    if (face.record == nullptr)
        return;
    // An emote takes a cell of 48, so three fit on a line (144) and a fourth (192) wraps.
    if (x + kBubbleLineStep > kBubbleLineWidth) {
        x = 0;
        y += kBubbleLineStep;
    }
    // Only rows inside the canvas get a picture. With its height of 75, the first row passes (34 +
    // 14 = 48) and the second does not (82 + 14 = 96), though the pen still advances.
    if (bubbleText->GetBottom() > bubbleText->GetTop() + y + 14) {
        PictureObject* picture = CreatePicture(face);
        if (picture != nullptr) {
            bubbleText->AddChild(picture, kEmoteLinks);
            picture->SetDepth(bubbleText->GetDepthAbove());
            // Half a cell is added because the position is the picture's centre.
            picture->SetPosition(bubbleText->GetLeft() + x + 24, bubbleText->GetTop() + y - 10);
            picture->BringToTop();
            Animate(picture, 0, -1, 0, 0, nullptr);
            // Ids are kept instead of pointers, so RemoveEmotes can look each one up and skip
            // those that are gone.
            emotes.push_back(picture->GetId());
        }
    }
    x += kBubbleLineStep;
}

void VamuPlayerBoard::RemoveEmotes()
{
    // The pictures are unlinked from the text canvas before they are removed, so it keeps no link
    // to them.
    if (bubbleText != nullptr)
        bubbleText->RemoveAllChildren();
    for (uint32_t id : emotes)
        if (EngineObject* picture = FindObjectById(id))
            RemoveObject(picture, 1);
    emotes.clear();
}

void VamuPlayerBoard::HideChatBubble()
{
    if (bubble != nullptr) {
        bubble->Hide();
        bubble->Invalidate();
    }
    RemoveEmotes();
}

void VamuPlayerBoard::PlaceBubble()
{
    if (bubble == nullptr)
        return;
    const auto [L, T, W, H] = GameAreaBox::Of(table_.GetArea());
    if (H <= kBubbleMinAreaHeight) {
        bubble->Hide();
        return;
    }
    const int h = PlateImageHeight();
    const int bw = kBubbleWidth;
    const int bh = kBubbleHeight;
    switch (view) {
    case 0:
        // Positions are centres, hence the half sizes. With T = 0, H = 768 and a plate 40 high,
        // this one lies at 768 - 40 - 70 - 150 = 508.
        bubble->SetPosition(L + W / 2 - 250, T + H - h - bh / 2 - 150);
        break;
    case 1:
        bubble->SetPosition(L + h + bw / 2 + 130, T + H / 2 - 100);
        break;
    case 2:
        bubble->SetPosition(L + W / 2 - 200, T + h + bh / 2 + 28);
        break;
    default:
        bubble->SetPosition(L + W - h - bw / 2 - 130, T + H / 2 - 95);
        break;
    }
}
