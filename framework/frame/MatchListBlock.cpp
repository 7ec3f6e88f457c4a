/*
 * Paints one ranking row on its own canvas and passes the canvas's mouse events to a receiver,
 * marked with the row's id. Create has to come first: it makes the canvas and stores the entry and
 * style. Later size messages and highlight changes repaint from that stored copy through Redraw.
 */
#include "framework/frame/MatchListBlock.h"

#include "engine/objects/CanvasObject.h"
#include "engine/objects/EngineEvents.h"
#include "framework/util/GbkText.h"

#include <string>

namespace {

constexpr uint32_t kTransparent = 0xFF00FF;
constexpr const char* kFace = "宋体";
constexpr int32_t kStateScoreKept = -4;

}  // namespace

bool MatchListBlock::Create(uint32_t receiverId, int width, int height, const MatchRankingEntry& entry, int style)
{
    // Canvas and listeners are made only once. A further call replaces entry and style and
    // repaints, while its size and receiver have no effect.
    if (canvas_ == nullptr) {
        canvas_ = CreateCanvas(width, height, kTransparent);
        if (canvas_ == nullptr)
            return false;
        canvas_->SetTextColour(0);
        AttachBody(canvas_, LINK_FULL);
        const std::pair<uint32_t, uint32_t> codes[] = {{EV_LBUTTON_DOWN, EV_BLOCK_LEFT_PRESS},
                                                       {EV_RBUTTON_DOWN, EV_BLOCK_RIGHT_PRESS},
                                                       {EV_MOUSE_ENTER, EV_BLOCK_ENTER},
                                                       {EV_MOUSE_LEAVE, EV_BLOCK_LEAVE}};
        for (const auto& [event, code] : codes)
            canvas_->Listen(event, receiverId, code, GetId(), 0);
    }
    entry_ = entry;
    style_ = style;
    Redraw();
    return true;
}

int MatchListBlock::OnMessage(EngineMessage& message)
{
    if (message.code == RT_MSG_AREA_SIZE && canvas_ != nullptr) {
        const int width = static_cast<int>(message.param);
        // Only the width follows the area; the height stays as created. A width of 0 or less
        // leaves the canvas as it is.
        if (width > 0) {
            const int height = canvas_->GetSurfaceHeight();
            canvas_->Resize(width, height);
            canvas_->ResizeTo(width, height);
            Redraw();
        }
        return 0;
    }
    return RichInlineObject::OnMessage(message);
}

// The highlight outranks the style and takes frame 0. The own style 5 maps to frame 1, and other
// styles are used as frame numbers directly.
int MatchListBlock::BackgroundFrame() const
{
    if (highlight_)
        return 0;
    return style_ == kOwnStyle ? 1 : style_;
}

std::string MatchListBlock::LastColumn() const
{
    // State -4 is the exception: such an entrant keeps his score in the column even with the out
    // flag set.
    if (entry_.outFlag != 0 && entry_.state != kStateScoreKept)
        return "出局";
    return std::to_string(entry_.score);
}

std::string_view MatchListBlock::GetName() const
{
    // A lead byte whose second byte would lie past the field is left out.
    const std::string_view text = FieldText(entry_.name);
    size_t whole = 0;
    // whole moves on only after a complete character. One ASCII byte, one two-byte character and a
    // lone lead byte make 4 bytes: whole goes to 1, then 3, and the next step would reach 5, so 3
    // bytes are returned.
    for (size_t i = 0; i < text.size();) {
        const size_t step = IsGbkLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
        if (i + step > text.size())
            break;
        i += step;
        whole = i;
    }
    return text.substr(0, whole);
}

void MatchListBlock::Redraw()
{
    if (canvas_ == nullptr)
        return;
    canvas_->Clear();
    const int width = canvas_->GetSurfaceWidth();
    const int height = canvas_->GetSurfaceHeight();
    ImageFrameInfo background{};
    GetImage(&background, kSkin, BackgroundFrame());
    // Without a skin image the text is drawn on the cleared canvas.
    if (background.record != nullptr)
        canvas_->DrawImage(background, 0, 0, width, height, 0, 1);
    canvas_->SetTextColour(highlight_ ? kHighlightColour : kTextColour);
    canvas_->SetFont(12, style_ == kOwnStyle ? 700 : 400, kFace);
    const int middle = height / 2;
    // The columns are centred at an eighth, a half and seven eighths of the width: 30, 120 and 210
    // on a row 240 wide.
    canvas_->DrawTextCentred(width / 8, middle, std::to_string(entry_.rank).c_str());
    // GetName returns a view with no promise of a closing zero, so a string copy supplies the one
    // c_str needs.
    canvas_->DrawTextCentred(width / 2, middle, std::string(GetName()).c_str());
    canvas_->DrawTextCentred(width * 7 / 8, middle, LastColumn().c_str());
    canvas_->Invalidate();
}

void MatchListBlock::SetHighlight(int on)
{
    highlight_ = on;
    Redraw();
}
