// The rich text box: construction, configuration and appending.

#include "engine/widgets/RichTextBox.h"

#include "engine/core/NumericCast.h"
#include "engine/objects/CanvasObject.h"
#include "engine/widgets/RichInlineObject.h"
#include "engine/widgets/ScrollBar.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Builds the box's stacked canvases, applies its style bits and turns marked-up text into pooled
// nodes linked in one chain. AddText settles the selection, then the scanner calls back through
// BeginScan, AppendChar and EndScan. New nodes gather on a pending run, which CommitAppend joins
// to the chain, at the end or before the caret node. Sizing lays the whole chain out again and
// keeps the top line in view. Create has to come first, because SetSize does nothing without a
// text canvas.
constexpr uint32_t kBackgroundColour = 0xFFFFFF;
constexpr uint32_t kTransparent = 0xFF00FF;
constexpr uint32_t kTextCanvasLink = 0x1980A3;
constexpr uint32_t kSelectionLink = 0x19C0A2;
constexpr uint32_t kCaretLink = 0x1C0A3;
constexpr uint32_t kHighlightColour = 0x7CA781;
constexpr double kLayerStep = 0.01;
constexpr uint32_t kFontSizeProperty = 5;
constexpr int kDefaultFontSize = 14;

// The result has 16 bits, so the value is clamped before the cast: -3 gives 0 and 70000 gives
// 65535, where a bare cast would wrap them to 65533 and 4464.
uint16_t CellSide(int value)
{
    return static_cast<uint16_t>(std::clamp(value, 0, 0xFFFF));
}

}  // namespace

RichTextBox::RichTextBox()
{
    nodePool_.Init(sizeof(RichTextNode), kNodesPerBlock);
}

RichTextBox::~RichTextBox()
{
    // Nodes hold the ids of their inline objects, so the objects are released while the node
    // memory still exists.
    ReleaseNodeObjects();
    nodePool_.FreeAll();
}

// ---- construction and configuration ----

void RichTextBox::Create(int width, int height, uint32_t style, int option)
{
    boxWidth_ = width;
    boxHeight_ = height;
    ResizeTo(width, height);
    backgroundCanvas_ = CreateCanvas(width, height, kBackgroundColour);
    textCanvas_ = CreateCanvas(width, height, kTransparent);
    // If either canvas is missing, the box is left without style, faces or font size.
    if (backgroundCanvas_ == nullptr || textCanvas_ == nullptr)
        return;
    // Each layer takes the depth of the one below plus one step: with the background at 1.0, text
    // is at 1.01, selection at 1.02 and caret at 1.03.
    textCanvas_->SetDepth(backgroundCanvas_->GetDepth() + kLayerStep);
    AttachBody(backgroundCanvas_, LINK_FULL);
    backgroundCanvas_->AddChild(textCanvas_, kTextCanvasLink);
    option_ = option;
    // Style comes before size, because it may create the selection canvas and scroll bars that
    // SetSize then has to take into account.
    SetStyle(style);
    SetSize(width, height);
    AddFontFace("宋体");
    AddFontFace("黑体");
    AddFontFace("幼圆");
    const int size = GetIntProperty(kFontSizeProperty);
    SetFontSize(size > 0 ? size : kDefaultFontSize);
    Clear();
}

// Can be called again on a live box. Listeners are removed before they are added, so an event is
// not delivered twice, and the selection canvas is made only when absent. Scroll bars and the
// extra part go when their bits are off, while the selection and caret canvases stay once made.
void RichTextBox::SetStyle(uint32_t style)
{
    style_ = style;
    SetFocusable(1);
    if (textCanvas_ != nullptr) {
        textCanvas_->RemoveListener(EV_MOUSE_MOVE);
        textCanvas_->Listen(EV_MOUSE_MOVE, GetId(), EV_MOUSE_MOVE, 0, 0);
    }
    for (uint32_t code : {EV_FOCUS_LOST, EV_WHEEL_UP, EV_WHEEL_DOWN}) {
        RemoveListener(code);
        ListenSelf(code);
    }
    if (style & RTB_SELECT)
        SetMouseSelection(1);
    if ((style & RTB_SELECT) && selectionCanvas_ == nullptr && textCanvas_ != nullptr) {
        // The 10 by 10 size is only a start; SetSize gives this canvas the size of the text area.
        selectionCanvas_ = CreateCanvas(10, 10, kTransparent);
        if (selectionCanvas_ != nullptr) {
            selectionCanvas_->SetDepth(textCanvas_->GetDepth() + kLayerStep);
            selectionCanvas_->SetTextColour(kHighlightColour, 1.0);
            selectionCanvas_->Show();
            selectionCanvas_->AddFlags(OBJ_FLAG_INVERT);
            textCanvas_->AddChild(selectionCanvas_, kSelectionLink);
        }
    }
    // The caret hangs from the selection canvas, so this has to follow the block that creates it.
    if ((style & RTB_SELECT) && (style & RTB_EDIT))
        CreateCaret();
    if (style & RTB_SCROLLBARS) {
        CreateScrollBars();
        UpdateScrollBars();
    } else {
        // The loop holds the addresses of the members, so setting null clears the members
        // themselves and leaves no pointer to a removed bar.
        for (ScrollBar** bar : {&verticalBar_, &horizontalBar_}) {
            if (*bar != nullptr)
                RemoveObject(*bar, 1);
            *bar = nullptr;
        }
        verticalBarShown_ = horizontalBarShown_ = 0;
    }
    if (style & RTB_EXTRA_PART) {
        CreateExtraPart();
    } else if (extraPart_ != nullptr) {
        RemoveObject(extraPart_, 1);
        extraPart_ = nullptr;
    }
}

// Keeps at most one caret, however often SetStyle runs. The height of 10 is provisional, since
// PlaceCaret fits it to the line.
void RichTextBox::CreateCaret()
{
    if (caretCanvas_ != nullptr || selectionCanvas_ == nullptr)
        return;
    caretCanvas_ = CreateCanvas(1, 10, 0);
    if (caretCanvas_ == nullptr)
        return;
    caretCanvas_->SetDepth(selectionCanvas_->GetDepth() + kLayerStep);
    const EngineRect rect = GetTextRect();
    caretCanvas_->SetClipRect(rect.left, rect.top, rect.right, rect.bottom);
    selectionCanvas_->AddChild(caretCanvas_, kCaretLink);
}

void RichTextBox::EnableLinks(int enable)
{
    if (enable)
        style_ |= RTB_LINKS;
    else
        style_ &= ~RTB_LINKS;
}

// Affects characters appended from now on; existing nodes keep the colour that AppendChar copied
// into them.
void RichTextBox::SetTextColour(uint32_t colour)
{
    colour_ = colour;
    SetCaretColour(colour);
}

void RichTextBox::SetCaretColour(uint32_t colour)
{
    if (caretCanvas_ == nullptr)
        return;
    caretCanvas_->SetBackgroundColour(colour);
    caretCanvas_->Clear();
}

void RichTextBox::SetLineSpacing(int pixels)
{
    // The stored value is never positive: 4 and -4 both give -4.0. Converting to double first
    // keeps the smallest int from overflowing in abs.
    lineSpacing_ = -std::abs(static_cast<double>(pixels));
}

// Returns the count after the call, so a full table shows only as an unchanged 20. Duplicates are
// not looked for, and FindFontFace returns the first match.
int RichTextBox::AddFontFace(const char* name)
{
    if (faceCount_ >= kFaceSlots)
        return faceCount_;
    char* entry = faces_[faceCount_];
    // Zeroing the entry and copying at most 31 bytes guarantees a terminator. A null name still
    // takes an entry, an empty one.
    std::memset(entry, 0, sizeof(faces_[0]));
    if (name != nullptr)
        std::memcpy(entry, name, std::min(std::strlen(name), sizeof(faces_[0]) - 1));
    return ++faceCount_;
}

// The wanted name is cut to 31 bytes just as AddFontFace cuts it, so a 40-byte name still matches
// its stored entry. Nodes keep the returned pointer into faces_, so entries must not move or be
// rewritten while nodes use them.
const char* RichTextBox::FindFontFace(const char* name)
{
    char wanted[sizeof(faces_[0])] = {};
    if (name != nullptr)
        std::memcpy(wanted, name, std::min(std::strlen(name), sizeof(wanted) - 1));
    for (int i = 0; i < faceCount_; ++i) {
        if (std::strcmp(faces_[i], wanted) == 0)
            return faces_[i];
    }
    // A face first named by the text is counted, so it keeps its own entry.
    if (faceCount_ >= kFaceSlots)
        return nullptr;
    // With three faces counted, the new name goes to index 3, the count becomes 4 and faces_[3] is
    // returned.
    AddFontFace(wanted);
    return faces_[faceCount_ - 1];
}

// Uses the size last requested, not the text area, which may already be narrowed by a scroll bar.
// Before the first sizing that size is 0, so only the offsets are stored.
void RichTextBox::SetPadding(int x, int y)
{
    textOffsetX_ = x;
    textOffsetY_ = y;
    SetSize(sizeWidth_, sizeHeight_);
}

void RichTextBox::SetMaxLines(int count)
{
    maxLines_ = count;
    ApplyLineLimit();
}

double RichTextBox::GetTextDepth()
{
    return (backgroundCanvas_ ? backgroundCanvas_->GetDepth() : GetDepth()) + kLayerStep;
}

EngineRect RichTextBox::GetTextRect()
{
    if (textCanvas_ == nullptr)
        return EngineRect{};
    const double cx = textCanvas_->GetX();
    const double cy = textCanvas_->GetY();
    // The canvas position is its centre, and halves round up so an odd size loses no pixel: width
    // 101 around x 200 gives 149 to 251.
    const int hw = (textWidth_ + 1) / 2;
    const int hh = (textHeight_ + 1) / 2;
    return EngineRect{TruncToInt32(cx - hw), TruncToInt32(cy - hh), TruncToInt32(cx + hw),
                      TruncToInt32(cy + hh)};
}

// ---- scene overrides ----

void RichTextBox::SetPosition(double x, double y)
{
    Widget::SetPosition(x, y);
    // Clip rectangles are computed from the text canvas's current position, so the base class has
    // to move it first.
    ApplyClipRect();
}

void RichTextBox::MoveBy(double dx, double dy)
{
    Widget::MoveBy(dx, dy);
    ApplyClipRect();
}

void RichTextBox::Scale(double sx, double sy)
{
    Widget::Scale(sx, sy);
    SetSize(TruncToInt32(textWidth_ * sx), TruncToInt32(textHeight_ * sy));
}

void RichTextBox::SetDraggable(int draggable)
{
    if (backgroundCanvas_ == nullptr)
        return;
    // Removing first means that switching dragging on twice still leaves one listener.
    backgroundCanvas_->RemoveListener(EV_LDRAG);
    if (draggable)
        backgroundCanvas_->Listen(EV_LDRAG, GetId(), EV_DRAG_MOVE, 0, 0);
}

// ---- sizing ----

void RichTextBox::SetSize(int width, int height)
{
    if (textCanvas_ == nullptr || width < 1 || height < 1)
        return;
    sizeWidth_ = width;
    sizeHeight_ = height;
    // Sets the text width and height that the canvases, inline objects and layout below depend on.
    PlaceTextArea(width, height);
    for (CanvasObject* canvas : {textCanvas_, selectionCanvas_}) {
        if (canvas == nullptr)
            continue;
        canvas->Resize(textWidth_, textHeight_);
        canvas->ResizeTo(textWidth_, textHeight_);
        canvas->Clear();
    }
    // Objects may change size with the area, so their cells are refreshed before the nodes are
    // laid out.
    UpdateInlineObjectSizes();
    ApplyClipRect();
    // The cache is limited to the real surface, which may be smaller than the text area.
    cacheStride_ = std::min(textWidth_, textCanvas_->GetSurfaceWidth());
    cacheRows_ = std::min(textHeight_, textCanvas_->GetSurfaceHeight());
    pixelCache_.assign(static_cast<size_t>(std::max(cacheStride_, 0)) * static_cast<size_t>(std::max(cacheRows_, 0)), 0);
    InvalidateCache();
    if (firstNode_ == nullptr) {
        contentWidth_ = 0;
        contentHeight_ = 0;
        scrollY_ = contentTop_;
    } else {
        // Remembers the top line by node, because its coordinate changes with the wrapping: a line
        // at 400 may land at 560 in a narrower box, and scrollY_ then follows it there.
        RichTextNode* top = FindNodeAtY(scrollY_);
        lineCount_ = 0;
        currentLineHeight_ = 0;
        openLineHasNodes_ = false;
        contentWidth_ = 0;
        const auto cursor = LayoutRun(0, contentTop_, firstNode_, nodeCount_);
        cursorX_ = cursor.first;
        cursorY_ = cursor.second;
        scrollY_ = top ? top->lineTop : contentTop_;
        RichTextNode* last = LastNode();
        contentHeight_ = last->Bottom() - contentTop_;
        // Wrapped text counts as exactly the width of the area; a single line can run past it, so
        // its real extent is measured.
        contentWidth_ = (style_ & RTB_SINGLE_LINE) ? std::max(contentWidth_, last->x + last->width) : textWidth_;
        ApplyLineLimit();
        AutoScroll();
    }
    ApplyClipRect();
    Redraw(0);
}

void RichTextBox::ApplyClipRect()
{
    if (textCanvas_ == nullptr)
        return;
    const EngineRect rect = GetTextRect();
    textCanvas_->SetClipRect(rect.left, rect.top, rect.right, rect.bottom);
    // Objects are kept by id and looked up each time, so one that has since gone is skipped.
    for (uint32_t id : placedObjects_) {
        if (auto* object = dynamic_cast<RichInlineObject*>(FindObjectById(id)))
            object->SetClipRect(rect);
    }
}

void RichTextBox::UpdateInlineObjectSizes()
{
    for (RichTextNode* node = firstNode_; node; node = node->next) {
        if (!(node->flags & RTN_OBJECT))
            continue;
        auto* object = dynamic_cast<RichInlineObject*>(FindObjectById(node->ObjectId()));
        if (object == nullptr)
            continue;
        EngineMessage message(object->GetId(), RT_MSG_AREA_SIZE, static_cast<uintptr_t>(textWidth_),
                              static_cast<uintptr_t>(textHeight_));
        // The object is told the area first and its size read afterwards, so that a change it
        // makes in response reaches the node.
        object->OnMessage(message);
        node->width = CellSide(object->GetWidthPx());
        node->height = CellSide(object->GetHeightPx());
    }
}

// ---- content ----

int RichTextBox::AddTextAndFree(std::unique_ptr<char[]> text)
{
    return AddText(text.get());
}

void RichTextBox::ReplaceSelection()
{
    // Plain boxes always append at the end; edit boxes insert at the caret, over a selection.
    if (selectionStart_ != nullptr) {
        if (style_ & RTB_EDIT) {
            // DeleteNodes treats equal ends as a request to delete that one node, so an empty
            // selection must not reach it.
            if (HasSelection())
                DeleteNodes(selectionStart_, selectionEnd_);
            ClearSelection();
        } else {
            // A null caret node makes CommitAppend add at the end of the chain.
            caretNode_ = nullptr;
        }
    } else if (!(style_ & RTB_EDIT)) {
        caretNode_ = nullptr;
    }
}

int RichTextBox::AddText(const char* text)
{
    if (text == nullptr || text[0] == '\0')
        return 0;
    // Comes after the empty check, so adding an empty text does not delete a selection.
    ReplaceSelection();
    ParseMarkup(text);
    AutoScroll();
    return RequestRedraw();
}

void RichTextBox::AddInlineObject(RichInlineObject* object)
{
    if (object == nullptr)
        return;
    if (object->GetWidthPx() > textWidth_ || object->GetHeightPx() > textHeight_) {
        EngineMessage message(0, RT_MSG_AREA_SIZE, static_cast<uintptr_t>(textWidth_),
                              static_cast<uintptr_t>(textHeight_));
        object->OnMessage(message);
    }
    if (selectionStart_ != nullptr)
        ReplaceSelection();
    // No scan runs here, so the pending run is emptied by hand. If no node can be made, AppendNode
    // and CommitAppend both do nothing.
    pendingHead_ = pendingTail_ = nullptr;
    pendingCount_ = 0;
    AppendNode(AppendInlineObject(object));
    CommitAppend();
    AutoScroll();
    RequestRedraw();
}

void RichTextBox::ParseMarkup(const char* text)
{
    ScanMarkup(text, *this);
}

// Saves the format so that tags in one text do not leak into the next. There is one saved set, so
// a scan must not start inside another.
void RichTextBox::BeginScan()
{
    pendingHead_ = pendingTail_ = nullptr;
    pendingCount_ = 0;
    savedFormat_ = format_;
    savedColour_ = colour_;
    savedFlags_ = charFlags_;
}

void RichTextBox::RestoreFormat()
{
    format_ = savedFormat_;
    colour_ = savedColour_;
    charFlags_ = savedFlags_;
}

void RichTextBox::EndScan()
{
    CommitAppend();
    RestoreFormat();
}

RichTextNode* RichTextBox::NewNode()
{
    void* piece = nodePool_.Alloc(sizeof(RichTextNode));
    if (piece == nullptr)
        return nullptr;
    // No constructor runs on pool memory, so all zeros has to be a valid empty node.
    std::memset(piece, 0, sizeof(RichTextNode));
    return static_cast<RichTextNode*>(piece);
}

// Returns the bytes used, even when no node could be made, so the scanner still moves on. A lead
// byte of 0x81 or more takes the next byte with it, unless the text ends there. At size 14 a
// two-byte character gets a 14 by 14 cell and a single byte 7 by 14.
int RichTextBox::AppendChar(const char* text)
{
    const auto lead = static_cast<unsigned char>(text[0]);
    const bool twoBytes = lead >= 0x81 && text[1] != '\0';
    RichTextNode* node = NewNode();
    if (node == nullptr)
        return twoBytes ? 2 : 1;
    const int size = format_.size;
    node->data[0] = lead;
    if (twoBytes) {
        node->data[1] = static_cast<uint8_t>(text[1]);
        node->width = node->height = CellSide(size);
        node->spacing = 2 * charSpacing_;
        node->flags = RTN_DOUBLE | charFlags_;
    } else {
        node->width = CellSide(size / 2);
        node->height = CellSide(size);
        node->spacing = charSpacing_;
        node->flags = RTN_SINGLE | charFlags_;
        if (lead == '\n')
            node->flags |= RTN_BREAK;
    }
    node->colour = colour_;
    node->face = FindFontFace(format_.face);
    AppendNode(node);
    return twoBytes ? 2 : 1;
}

// Prepares the object and returns an unlinked node; the caller has to pass it to AppendNode.
RichTextNode* RichTextBox::AppendInlineObject(RichInlineObject* object)
{
    if (object == nullptr)
        return nullptr;
    if (GetFlags() & OBJ_FLAG_TOPMOST)
        object->BringToTop();
    object->SetClipRect(GetTextRect());
    object->SetDepth(GetTextDepth());
    object->Invalidate();
    RichTextNode* node = NewNode();
    if (node == nullptr)
        return nullptr;
    node->flags = RTN_OBJECT;
    node->width = CellSide(object->GetWidthPx());
    node->height = CellSide(object->GetHeightPx());
    node->SetObjectId(object->GetId());
    node->spacing = 2 * charSpacing_;
    return node;
}

void RichTextBox::AppendNode(RichTextNode* node)
{
    if (node == nullptr)
        return;
    node->next = nullptr;
    if (pendingTail_ != nullptr)
        pendingTail_->next = node;
    else
        pendingHead_ = node;
    pendingTail_ = node;
    ++pendingCount_;
}

void RichTextBox::CommitAppend()
{
    if (pendingHead_ == nullptr)
        return;
    RichTextNode* head = pendingHead_;
    RichTextNode* tail = pendingTail_;
    const int count = pendingCount_;
    // The run is taken over and cleared up front, so its nodes cannot be joined twice.
    pendingHead_ = pendingTail_ = nullptr;
    pendingCount_ = 0;
    if (caretNode_ == nullptr || firstNode_ == nullptr) {
        if (lastNode_ != nullptr)
            lastNode_->next = head;
        else
            firstNode_ = head;
        // At the end only the new run is laid out, continuing from the saved cursor.
        const auto cursor = LayoutRun(cursorX_, cursorY_, head, count);
        cursorX_ = cursor.first;
        cursorY_ = cursor.second;
        lastNode_ = tail;
        nodeCount_ += count;
        contentHeight_ = tail->Bottom() - contentTop_;
        ApplyLineLimit();
        return;
    }
    // Inserting splits the chain at the caret: with a b c d, the caret at c and X new, it becomes
    // a b, then a b X, then a b X c d.
    RichTextNode* rest = caretNode_;
    DetachFrom(rest);
    AppendChain(head);
    AppendChain(rest);
    ApplyLineLimit();
}

uint32_t RichTextBox::GetNodeLink(RichTextNode* node) const
{
    // Uses find so that a lookup adds no entry; 0 means no link starts at this node.
    auto it = nodeLinks_.find(node);
    return it == nodeLinks_.end() ? 0 : it->second;
}
