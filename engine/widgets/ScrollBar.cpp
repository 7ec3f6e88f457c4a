/*
 * Builds a scroll bar out of canvases and turns pointer events on them into a position in the
 * stored range. Create makes the parts and routes their events back to the bar under its own
 * codes, which OnMessage handles. A drag or a track press computes a new position, hands it to
 * SetRange, which stores it and lays the parts out, and then calls NotifyTarget to tell the
 * target. SetRange itself does not notify, so the target may call it from its handler without
 * starting a loop. Create has to come first, because layout needs both the track and the thumb.
 */
#include "engine/widgets/ScrollBar.h"

#include "engine/core/NumericCast.h"
#include "engine/objects/CanvasObject.h"
#include "engine/objects/InputModule.h"
#include "engine/objects/PictureObject.h"
#include "engine/widgets/ImageButton.h"

#include <algorithm>
#include <cmath>

namespace {

// The thumb and the arrows move, show, hide and go with the track, but do not scale.
constexpr uint32_t kPartLinks = LINK_FULL & ~LINK_SCALE;
static_assert(kPartLinks == 0x1BC0AB);
// The grip follows the thumb; it is not owned by it.
constexpr uint32_t kGripLinks = LINK_ROTATE | LINK_INVALIDATE | LINK_SIZE | LINK_DEPTH | LINK_MOVE | LINK_SHOW | LINK_HIDE;
static_assert(kGripLinks == 0x1980A2);
constexpr uint32_t kThumbColour = 0x808080;
constexpr uint32_t kTrackColour = 0x808040;

}  // namespace

void ScrollBar::Create(uint32_t targetId, int width, int height, int vertical)
{
    target_ = targetId;
    orientation_ = vertical ? 1 : 0;

    // If a canvas cannot be made its pointer stays null, and SetRange then stores the values
    // without laying anything out.
    thumb_ = CreateCanvas(width, height, kNoColour);
    if (thumb_ == nullptr)
        return;
    thumb_->SetBackgroundColour(kThumbColour);
    const uint32_t thumbCodes[][2] = {{EV_MOUSE_ENTER, kThumbEntered},
                                      {EV_MOUSE_LEAVE, kThumbLeft},
                                      {EV_LBUTTON_DOWN, kThumbPressed},
                                      {EV_CLICK, kThumbClicked},
                                      {EV_LDRAG, kThumbDragged}};
    for (const auto& pair : thumbCodes)
        thumb_->Listen(pair[0], GetId(), pair[1], 0, 0);

    track_ = CreateCanvas(width, height, kNoColour);
    if (track_ == nullptr)
        return;
    track_->SetBackgroundColour(kTrackColour);
    track_->Listen(EV_LBUTTON_DOWN, GetId(), kTrackPressed, 0, 0);
    AttachBody(track_, LINK_FULL);

    thumb_->SetDepth(track_->GetDepth() + 0.1);
    track_->AddChild(thumb_, kPartLinks);
    Redraw();
}

// A null part counts as length 0, so the layout sums work unchanged for a bar with one arrow or
// none.
double ScrollBar::LengthOf(EngineObject* object)
{
    if (object == nullptr)
        return 0;
    return IsVertical() ? object->GetHeight() : object->GetWidth();
}

double ScrollBar::BarLength()
{
    return LengthOf(track_);
}

double ScrollBar::BarStart()
{
    if (track_ == nullptr)
        return 0;
    return IsVertical() ? track_->GetTop() : track_->GetLeft();
}

double ScrollBar::BarEnd()
{
    if (track_ == nullptr)
        return 0;
    return IsVertical() ? track_->GetBottom() : track_->GetRight();
}

double ScrollBar::Thickness()
{
    if (track_ == nullptr)
        return 0;
    return IsVertical() ? track_->GetWidth() : track_->GetHeight();
}

// The arrows are truncated one by one, exactly as ResizeTo subtracts them, so passing this length
// back to ResizeTo keeps the track's whole-number length.
double ScrollBar::GetLength()
{
    return BarLength() + TruncToInt32(LengthOf(firstArrow_)) + TruncToInt32(LengthOf(secondArrow_));
}

double ScrollBar::GetThumbLength()
{
    return LengthOf(thumb_);
}

void ScrollBar::SetGripImage(const ImageFrameInfo& image)
{
    // A later call only swaps the picture; position, depth and links are set up once, when the
    // grip is made.
    if (grip_) {
        grip_->SetImage(image, 1);
        return;
    }
    if (thumb_ == nullptr)
        return;
    grip_ = CreatePicture(image);
    if (grip_ == nullptr)
        return;
    grip_->SetPosition(thumb_->GetX(), thumb_->GetY());
    grip_->SetDepth(thumb_->GetDepth() + 0.5);
    if (thumb_->IsShown())
        grip_->Show();
    grip_->Invalidate();
    thumb_->AddChild(grip_, kGripLinks);
}

// Does nothing when the bar has the other orientation or no track. The click message takes target_
// as it is now and goes straight to the target, not through OnMessage.
void ScrollBar::AddArrow(const ImageFrameInfo& image, bool vertical, uint32_t code, bool first)
{
    if (IsVertical() != vertical || track_ == nullptr)
        return;
    auto* arrow = new ImageButton();
    AddObject(arrow);
    // An arrow that was not attached has no other owner, so it is deleted here.
    if (!arrow->IsAttached()) {
        delete arrow;
        return;
    }
    const EngineMessage click(target_, code, 0, 0);
    arrow->Create(image, &click, 0, OBJ_FLAG_PIXEL_HIT);
    arrow->SetDepth(track_->GetDepth() + 0.1);
    // An arrow added to a bar on screen shows with it.
    if (track_->IsShown())
        arrow->Show();
    track_->AddChild(arrow, kPartLinks);
    (first ? firstArrow_ : secondArrow_) = arrow;
    // Laying out the stored range again puts the new arrow at its end of the track. While total_
    // is 0 this places nothing, and the arrow waits for the first SetRange with a total.
    SetRange(position_, page_, total_);
}

void ScrollBar::AddUpButton(const ImageFrameInfo& image)
{
    AddArrow(image, true, EV_SCROLL_UP, true);
}

void ScrollBar::AddDownButton(const ImageFrameInfo& image)
{
    AddArrow(image, true, EV_SCROLL_DOWN, false);
}

void ScrollBar::AddLeftButton(const ImageFrameInfo& image)
{
    AddArrow(image, false, EV_SCROLL_LEFT, true);
}

void ScrollBar::AddRightButton(const ImageFrameInfo& image)
{
    AddArrow(image, false, EV_SCROLL_RIGHT, false);
}

void ScrollBar::SetTrackImage(const ImageFrameInfo& image)
{
    if (track_)
        track_->SetBackgroundColour(kNoColour);
    trackImage_ = image;
    Redraw();
}

void ScrollBar::SetThumbImage(const ImageFrameInfo& image)
{
    if (thumb_ == nullptr)
        return;
    // The frame doubles as the thumb state, so it is carried over to the new image; a thumb under
    // the pointer keeps its hover look.
    const int state = thumbImage_.frame;
    const int length = TruncToInt32(thumb_->GetHeight());
    thumb_->Resize(image.width, length);
    thumb_->EngineObject::ResizeTo(image.width, length);
    thumb_->SetBackgroundColour(kNoColour);
    thumbImage_ = image;
    thumbImage_.frame = state;
    Redraw();
}

// Works in two steps: the thumb's length from page/total, then its centre from position/(total -
// page). With a bar of 200, page 100 and total 400 the thumb is 50 long; position 150 is half of
// the span 300, so the centre lies 150 * 0.5 + 25 = 100 past the bar's start.
void ScrollBar::SetRange(double position, double page, double total)
{
    position_ = position;
    page_ = page;
    total_ = total;
    if (total == 0 || thumb_ == nullptr || track_ == nullptr)
        return;
    const double bar = BarLength();
    const bool fits = page >= total;
    if (fits)
        position_ = 0;  // the whole content is in view
    double length = fits ? bar : bar * page / total;
    if (length < minThumbLength_)
        length = minThumbLength_;
    // The bar's length is applied after the minimum and so wins over it: a bar of 10 with a
    // minimum of 15 gets a thumb of 10. A NaN passes both comparisons, hence the finite test that
    // follows.
    length = std::min(length, bar);
    if (!std::isfinite(length) || length < 0)
        length = 0;

    const int thickness = TruncToInt32(Thickness());
    if (IsVertical()) {
        thumb_->Resize(thickness, TruncToInt32(length));
        thumb_->EngineObject::ResizeTo(thickness, TruncToInt32(length));
    } else {
        thumb_->Resize(TruncToInt32(length), thickness);
        thumb_->EngineObject::ResizeTo(TruncToInt32(length), thickness);
    }
    Redraw();

    // Read back because the size was truncated above; centring on the fractional length would
    // shift the thumb's edges.
    length = GetThumbLength();
    const double start = BarStart();
    const double end = BarEnd();
    const double span = total - page;
    // The span is 0 when page equals total, so the division is made only for a positive span.
    const double share = span > 0 && std::isfinite(position_ / span) ? position_ / span : 0.0;
    double centre = (bar - length) * share + start + length / 2;
    // Keeps the thumb at least 1 past the start. The end test must come second: a thumb that fills
    // the bar is pushed 1 too far here and is pulled back there. A position beyond the span also
    // stops at the end, while position_ keeps the value given.
    if (centre - length / 2 < start + 1)
        centre = start + 1 + length / 2;
    if (centre + length / 2 > end)
        centre = end - length / 2;
    const double across = IsVertical() ? track_->GetX() : track_->GetY();
    if (IsVertical())
        thumb_->SetPosition(across, centre);
    else
        thumb_->SetPosition(centre, across);
    thumb_->Invalidate();

    auto placeArrow = [&](ImageButton* arrow, double along) {
        if (arrow == nullptr)
            return;
        if (IsVertical())
            arrow->SetPosition(across, along);
        else
            arrow->SetPosition(along, across);
        arrow->Invalidate();
    };
    // Positions are centres, so half an arrow's length outside each end makes the arrow touch the
    // track.
    placeArrow(firstArrow_, start - LengthOf(firstArrow_) / 2);
    placeArrow(secondArrow_, end + LengthOf(secondArrow_) / 2);
}

// Only the size along the bar is used; the thickness stays the track's own. A height of 300 with
// two arrows of 16 gives a vertical track of 268.
void ScrollBar::ResizeTo(double width, double height)
{
    if (track_ == nullptr)
        return;
    const double along = IsVertical() ? height : width;
    const int length =
        TruncToInt32(along) - TruncToInt32(LengthOf(firstArrow_)) - TruncToInt32(LengthOf(secondArrow_));
    if (length <= 0)
        return;
    const int thickness = TruncToInt32(Thickness());
    const int w = IsVertical() ? thickness : length;
    const int h = IsVertical() ? length : thickness;
    track_->Resize(w, h);
    // The qualified name calls the base version directly, without virtual dispatch.
    track_->EngineObject::ResizeTo(w, h);
    track_->Invalidate();
    SetRange(position_, page_, total_);
}

void ScrollBar::NotifyTarget()
{
    // The three doubles live on this stack frame, so the message has to be handled before
    // SendMessage returns.
    const double range[3] = {position_, page_, total_};
    SendMessage(EngineMessage(target_, EV_SCROLL_CHANGED, MessageData(range), 0));
}

// Each canvas is cleared and painted from its image, or gets a plain border while no image record
// is set. Needed after every change of size, image or thumb state.
void ScrollBar::Redraw()
{
    if (track_) {
        track_->Clear();
        if (trackImage_.record == nullptr)
            track_->DrawBorder(0, 1);
        else if (IsVertical())
            track_->StretchByHotSpotV(trackImage_);
        else
            track_->StretchByHotSpotH(trackImage_);
        track_->Invalidate();
    }
    if (thumb_) {
        thumb_->Clear();
        if (thumbImage_.record == nullptr)
            thumb_->DrawBorder(0, 1);
        else if (IsVertical())
            thumb_->StretchByHotSpotV(thumbImage_);
        else
            thumb_->StretchByHotSpotH(thumbImage_);
        thumb_->Invalidate();
    }
}

void ScrollBar::SetThumbState(int state)
{
    thumbImage_.frame = state;
    Redraw();
}

// Picks the axis that runs along the bar. Without event data it answers false and leaves both
// outputs untouched.
bool ScrollBar::PointerAlong(const EngineMessage& message, double& at, double& moved) const
{
    if (message.data == 0)
        return false;
    const InputMotion* motion = MessagePointer<const InputMotion>(message.data);
    at = IsVertical() ? motion->y : motion->x;
    moved = IsVertical() ? motion->dy : motion->dx;
    return true;
}

int ScrollBar::OnMessage(EngineMessage& message)
{
    switch (message.code) {
    case kThumbEntered:
    // After a click the pointer is still over the thumb, so it returns to hover, not to normal.
    case kThumbClicked:
        SetThumbState(1);
        return 1;
    case kThumbLeft:
        SetThumbState(0);
        return 1;
    case kThumbPressed:
        SetThumbState(2);
        return 1;
    case kThumbDragged: {
        double at = 0;
        double moved = 0;
        if (!PointerAlong(message, at, moved) || at < BarStart() || at > BarEnd())
            return 1;
        // A thumb as long as the bar has nowhere to go.
        const double room = BarLength() - GetThumbLength();
        const double span = total_ - page_;
        if (room <= 0 || span <= 0)
            return 1;
        const double thumbStart = IsVertical() ? thumb_->GetTop() : thumb_->GetLeft();
        // The inverse of SetRange's placement. With a bar of 200, a thumb of 50 and a span of 300,
        // a thumb 30 from the start moved by 6 gives 36 * 300 / 150 = 72.
        double position = (thumbStart + moved - BarStart()) * span / room;
        if (!std::isfinite(position) || position < 0)
            position = 0;
        position = std::min(position, span);
        SetRange(position, page_, total_);
        NotifyTarget();
        return 1;
    }
    case kTrackPressed: {
        double at = 0;
        double moved = 0;
        const double bar = BarLength();
        if (!PointerAlong(message, at, moved) || bar <= 0 || bar <= GetThumbLength() || total_ <= page_)
            return 1;
        // Scales by the total, not the span, so the pressed point becomes the start of the page.
        // With a bar of 200, total 400 and page 100, a press at 120 gives 240; one at 180 gives
        // 360, which is cut to 300.
        double position = std::trunc((at - BarStart()) * total_ / bar);
        if (!std::isfinite(position) || position < 0)
            position = 0;
        position = std::min(position, std::trunc(total_ - page_));
        SetRange(position, page_, total_);
        NotifyTarget();
        return 1;
    }
    default:
        return EngineObject::OnMessage(message);
    }
}
