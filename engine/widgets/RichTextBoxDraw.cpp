// The rich text box: redraw requests, drawing the visible nodes (rasterised, or copied
// from the pixels of the previous redraw) and the background.

#include "engine/widgets/RichTextBox.h"

#include "engine/core/NumericCast.h"
#include "engine/objects/CanvasObject.h"
#include "engine/widgets/RichInlineObject.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Turns redraw requests into drawing on the text canvas and keeps the background canvas up to
// date. RequestRedraw gathers requests into one delayed call of Redraw, which saves the canvas
// pixels, clears the canvas and passes the nodes in view to DrawNode. DrawNode copies a node from
// the saved pixels if it was wholly in view before and still is, and rasterises it otherwise;
// inline objects are placed on the background canvas instead. cacheScrollY_ and the drawn limits
// describe the previous redraw, so they are replaced only after the nodes are drawn.
constexpr uint32_t kRedrawDelay = 5;
constexpr uint32_t kPlacedObjectLink = 0x1980A3;
constexpr double kObjectAboveText = 0.001;
constexpr uint32_t kTransparent = 0xFF00FF;

}  // namespace

// Returns 0 when a redraw is already waiting, and 1 when this call started or scheduled one.
int RichTextBox::RequestRedraw()
{
    if (redrawPending_)
        return 0;
    if (style_ & RTB_REDRAW_NOW) {
        Redraw(1);
        return 1;
    }
    // Set before the delay so that further requests join this one; Redraw clears it.
    redrawPending_ = 1;
    const EngineMessage done(GetId(), RT_MSG_REDRAW, 0, 0);
    if (Delay(kRedrawDelay, &done) == 0) {
        // Without the object module's timed actions the redraw happens now.
        redrawPending_ = 0;
        Redraw(1);
    }
    return 1;
}

void RichTextBox::Redraw(int useCache)
{
    redrawPending_ = 0;
    // Edit boxes always rasterise, and so does a box that scrolls sideways: the cache
    // keeps the columns of the view it was filled at.
    if (style_ & (RTB_EDIT | RTB_SINGLE_LINE))
        useCache = 0;
    lastRedrawTime_ = static_cast<int>(GetTime());
    if (textCanvas_ == nullptr)
        return;
    if (CaretShown())
        PlaceCaret(caretNode_);
    // Old pixels are of use only while the two views overlap: with a text height of 200, a scroll
    // from 50 to 120 keeps 130 rows.
    if (useCache && std::abs(scrollY_ - cacheScrollY_) < textHeight_ && !pixelCache_.empty()) {
        const uint32_t* pixels = textCanvas_->GetPixels();
        const int surfaceWidth = textCanvas_->GetSurfaceWidth();
        const int rows = std::min(cacheRows_, textCanvas_->GetSurfaceHeight());
        const int columns = std::min(cacheStride_, surfaceWidth);
        if (pixels != nullptr) {
            for (int r = 0; r < rows; ++r)
                std::memcpy(&pixelCache_[static_cast<size_t>(r) * cacheStride_],
                            pixels + static_cast<size_t>(r) * surfaceWidth, sizeof(uint32_t) * columns);
        }
    } else {
        useCache = 0;
    }
    // The copy above must come first, because this wipes the pixels it reads.
    ClearTextCanvas();
    RichTextNode* node = FindNodeAtY(scrollY_);
    if (node == nullptr)
        return;
    int lastX = 0;
    int lastY = 0;
    for (; node && node->y < scrollY_ + textHeight_; node = node->next) {
        if (scrollX_ <= node->x + node->width && node->x < scrollX_ + textWidth_)
            DrawNode(node, useCache);
        lastX = node->x;
        lastY = node->y;
    }
    // Nodes beyond the last one reached here were not drawn, so DrawNode rasterises them next
    // time.
    drawnLimitX_ = lastX;
    drawnLimitY_ = lastY;
    Invalidate();
    // DrawNode still needs the old scroll position, so it changes only after the loop.
    cacheScrollY_ = scrollY_;
    if (selectionStart_ != nullptr)
        RefreshSelection();
    UpdateScrollBars();
}

void RichTextBox::DrawNode(RichTextNode* node, int useCache)
{
    if (node == nullptr || (node->flags & (RTN_NO_DRAW | RTN_HIDDEN)))
        return;
    if (node->flags & RTN_OBJECT) {
        auto* object = dynamic_cast<RichInlineObject*>(FindObjectById(node->ObjectId()));
        if (object == nullptr || backgroundCanvas_ == nullptr)
            return;
        object->SetClipRect(GetTextRect());
        if (IsShown())
            object->ShowInline();
        object->SetDepth(textCanvas_->GetDepth() + kObjectAboveText);
        // The object is given the middle of the node, with odd sizes rounded up: a width of 15
        // adds 8.
        const double x = textCanvas_->GetLeft() + node->x - scrollX_ + (node->width + 1) / 2;
        const double y = textCanvas_->GetTop() + node->y - scrollY_ + (node->height + 1) / 2;
        object->SetPosition(TruncToInt32(x), TruncToInt32(y));
        object->Invalidate();
        backgroundCanvas_->AddChild(object, kPlacedObjectLink);
        // ClearTextCanvas goes through this list to take the objects off again before the next
        // redraw.
        placedObjects_.push_back(object->GetId());
        return;
    }
    // The node must lie wholly inside both views. With a text height of 100, an old scroll of 0
    // and a new one of 20, a node at y 30 with height 12 is copied from row 30 to row 10. One that
    // ends exactly at the lower edge is rasterised.
    const bool cached = useCache && node->x <= drawnLimitX_ && node->y <= drawnLimitY_ && cacheScrollY_ <= node->y &&
                        node->y + node->height < cacheScrollY_ + textHeight_ && scrollY_ <= node->y &&
                        node->y + node->height < scrollY_ + textHeight_;
    uint32_t* pixels = textCanvas_->GetPixels();
    if (cached && pixels != nullptr) {
        const int surfaceWidth = textCanvas_->GetSurfaceWidth();
        const int surfaceHeight = textCanvas_->GetSurfaceHeight();
        const int left = std::max(node->x, 0);
        const int right = std::min({node->x + static_cast<int>(node->width), cacheStride_, surfaceWidth});
        for (int r = 0; r < node->height && right > left; ++r) {
            const int from = node->y - cacheScrollY_ + r;
            const int to = node->y - scrollY_ + r;
            if (from < 0 || from >= cacheRows_ || to < 0 || to >= surfaceHeight)
                continue;
            std::memcpy(pixels + static_cast<size_t>(to) * surfaceWidth + left,
                        &pixelCache_[static_cast<size_t>(from) * cacheStride_ + left], sizeof(uint32_t) * (right - left));
        }
        return;
    }
    char text[3] = {static_cast<char>(node->data[0]), static_cast<char>(node->data[1]), '\0'};
    if (!(node->flags & RTN_DOUBLE))
        text[1] = '\0';
    if (style_ & RTB_PASSWORD) {
        // Each byte becomes a star, so a two-byte node shows two.
        for (char& c : text) {
            if (c != '\0')
                c = '*';
        }
    }
    textCanvas_->SetItalic((node->flags & RTN_ITALIC) ? 1 : 0);
    textCanvas_->SetFont(node->height, (node->flags & RTN_BOLD) ? 700 : 400, node->face ? node->face : "");
    textCanvas_->SetUnderline((node->flags & RTN_UNDERLINE) ? 1 : 0);
    textCanvas_->SetTextColour(node->colour, 1.0);
    textCanvas_->DrawText(node->x - scrollX_, node->y - scrollY_, text);
}

void RichTextBox::ClearTextCanvas()
{
    if (textCanvas_ == nullptr)
        return;
    textCanvas_->Clear();
    // Objects are looked up by id, so one that has since been removed is skipped.
    for (uint32_t id : placedObjects_) {
        auto* object = dynamic_cast<RichInlineObject*>(FindObjectById(id));
        if (object == nullptr)
            continue;
        object->HideInline();
        if (backgroundCanvas_ != nullptr)
            backgroundCanvas_->RemoveChild(id);
    }
    placedObjects_.clear();
    textCanvas_->Invalidate();
}

// ---- background ----

void RichTextBox::SetBackgroundColour(uint32_t colour)
{
    // The colour and image bits exclude each other; RedrawBackground draws an image only while
    // RTB_BACK_IMAGE is set.
    style_ = (style_ & ~RTB_BACK_IMAGE) | RTB_BACK_COLOUR;
    if (backgroundCanvas_ != nullptr)
        backgroundCanvas_->SetBackgroundColour(colour);
    RedrawBackground();
}

void RichTextBox::SetBackgroundImage(const char* name)
{
    if (backgroundCanvas_ != nullptr)
        backgroundCanvas_->SetBackgroundColour(kTransparent);
    style_ = (style_ & ~RTB_BACK_COLOUR) | RTB_BACK_IMAGE;
    backgroundImage_ = name ? name : "";
    RedrawBackground();
}

void RichTextBox::RedrawBackground()
{
    if (backgroundCanvas_ == nullptr)
        return;
    backgroundCanvas_->Clear();
    if (style_ & RTB_BACK_IMAGE) {
        // Zeroed first, so that a record GetImage does not fill stays null and nothing is drawn.
        ImageFrameInfo image{};
        GetImage(&image, backgroundImage_.c_str(), 0);
        if (image.record != nullptr)
            DrawBackgroundImage(image, 0, 0, 0, 0);
    }
    backgroundCanvas_->Invalidate();
}

void RichTextBox::SetBackgroundSize(int width, int height)
{
    if (backgroundCanvas_ == nullptr)
        return;
    backgroundCanvas_->Resize(width, height);
    backgroundCanvas_->ResizeTo(width, height);
    RedrawBackground();
}

void RichTextBox::DrawBackgroundImage(const ImageFrameInfo& image, int x, int y, int width, int height)
{
    if (backgroundCanvas_ != nullptr)
        backgroundCanvas_->DrawImage(image, x, y, width, height, 0, 1.0);
}
