/*
 * Shows emotes page by page in a grid, previews the one under the mouse and sends the picked one's
 * text to a named container. Create builds the grid, highlight and page buttons but draws no
 * emotes; entries added with AddEntry appear after DrawPage or SetGrid. Mouse messages are turned
 * into points relative to the picker, then into a cell and, with the current page, into an index
 * in the entry list. DrawPage is the one place that recomputes the page count from the entries,
 * and it places the page buttons afterwards.
 */
#include "framework/frame/EmotePicker.h"

#include "engine/core/ModuleMessage.h"
#include "engine/objects/CanvasObject.h"
#include "engine/objects/HitGeometry.h"
#include "engine/objects/InputModule.h"
#include "engine/objects/PictureObject.h"
#include "engine/widgets/ImageButton.h"
#include "framework/frame/SoundButton.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t kTransparent = 0xFF00FF;
constexpr uint32_t kGridBackground = 0xFFFFFF;
constexpr uint32_t kGridLines = 0xE1E1E1;
constexpr uint32_t kHighlightBorder = 0xFF0000;
constexpr uint32_t kPreviewText = 0xFF0000;
constexpr uint32_t kHighlightLinks = 0x3C0AB;
constexpr uint32_t kButtonLinks = 0x1BC0AB;
constexpr uint32_t kGridLinks = 0x1BC0EB;
constexpr uint32_t kPreviewLinks = 0x13C0AB;
constexpr int kPreviewSide = 64;
constexpr int kPreviewPicture = 48;
constexpr int kMinCells = 3;
constexpr int kPreviewRightColumns = 3;

const InputState* StateOf(const EngineMessage& message)
{
    return reinterpret_cast<const InputState*>(message.data);
}

}  // namespace

void EmotePicker::Create(int columns, int rows, int cell, int margin)
{
    if (columns <= 0 || rows <= 0)
        return;
    // At least one pixel per cell and no negative margin keep the pitch above zero, which CellAt
    // divides by.
    cell_ = std::max(cell, 1);
    margin_ = std::max(margin, 0);
    const int d = GetPitch();
    grid_ = CreateCanvas(columns * d, rows * d, kGridBackground);
    if (grid_ == nullptr)
        return;
    highlight_ = CreateCanvas(d, d, kTransparent);
    if (highlight_ != nullptr) {
        highlight_->DrawBorder(kHighlightBorder, 1);
        highlight_->SetDepth(grid_->GetDepth() + 0.001);
        grid_->AddChild(highlight_, kHighlightLinks);
    }
    previous_ = MakePageButton(kPreviousPicture, EMOTE_MSG_PREVIOUS_PAGE);
    next_ = MakePageButton(kNextPicture, EMOTE_MSG_NEXT_PAGE);
    AttachBody(grid_, kGridLinks);
    BringToTop();
    for (uint32_t code : {EV_MOUSE_MOVE, EV_MOUSE_ENTER, EV_MOUSE_LEAVE, EV_LBUTTON_DOWN, EV_RBUTTON_DOWN})
        ListenSelf(code);
    columns_ = columns;
    rows_ = rows;
    // A grid of one or two cells is hidden at once with no pages, though its canvas and buttons
    // already exist.
    if (columns_ * rows_ < kMinCells) {
        pageCount_ = 0;
        Hide();
    }
}

ImageButton* EmotePicker::MakePageButton(const char* picture, uint32_t code)
{
    ImageButton* button = CreatePictureButton(*this, picture, code, OBJ_FLAG_PIXEL_HIT);
    if (button == nullptr)
        return nullptr;
    button->ClearFlags(0x4);
    // Reads the grid's depth, so the grid must exist before this is called; Create returns early
    // when it does not.
    button->SetDepth(grid_->GetDepth() + 0.2);
    // Starts hidden: PlacePageButtons shows it once there is more than one page and the picker
    // itself is shown.
    button->Hide();
    grid_->AddChild(button, kButtonLinks);
    return button;
}

void EmotePicker::AddEntry(const std::string& code, const std::string& text, int32_t value)
{
    entries_.push_back(EmoteEntry{code, text, value});
}

void EmotePicker::SetGrid(int columns, int rows)
{
    if (grid_ == nullptr)
        return;
    const int d = GetPitch();
    columns_ = columns;
    rows_ = rows;
    if (columns_ * rows_ <= 0) {
        pageCount_ = 0;
        Hide();
        return;
    }
    grid_->Resize(columns_ * d, rows_ * d);
    grid_->ResizeTo(columns_ * d, rows_ * d);
    // The old page number means nothing under a new cell count, so paging restarts at the first
    // page.
    page_ = 0;
    DrawPage();
}

void EmotePicker::DrawPage()
{
    if (grid_ == nullptr || columns_ <= 0 || rows_ <= 0)
        return;
    const int d = GetPitch();
    const int width = columns_ * d;
    const int height = rows_ * d;
    const int perPage = columns_ * rows_;
    grid_->Clear();
    // DrawLine takes no colour of its own, so the line colour is set here. Only inner lines are
    // drawn; the outer edge comes from the border below.
    grid_->SetTextColour(kGridLines);
    for (int i = 1; i < columns_; ++i)
        grid_->DrawLine(i * d, 0, i * d, height - 1);
    for (int j = 1; j < rows_; ++j)
        grid_->DrawLine(0, j * d, width - 1, j * d);
    // The added 1 keeps the count at one or more even with no entries, so the clamp below has a
    // valid range. With 25 entries on 10 cells the count is 25 / 10 + 1 = 3, and the page is held
    // within 0 to 2.
    pageCount_ = static_cast<int>(entries_.size() / static_cast<size_t>(perPage)) + 1;
    page_ = std::clamp(page_, 0, pageCount_ - 1);
    for (int j = 0; j < rows_; ++j)
        for (int i = 0; i < columns_; ++i) {
            // Cells are numbered row by row: on page 1 of a 5 by 2 grid, column 3 of row 1 holds
            // entry 10 + 3 + 5 = 18.
            const size_t index = static_cast<size_t>(page_) * perPage + i + columns_ * j;
            if (index >= entries_.size())
                continue;
            ImageFrameInfo image{};
            GetImage(&image, ("zqfs" + entries_[index].code).c_str(), 0);
            if (image.record != nullptr)
                grid_->DrawImage(image, margin_ + i * d, margin_ + j * d, cell_, cell_, 0, 1.0);
        }
    // Drawn after the pictures so that they cannot cover the frame.
    grid_->DrawBorder(0x000000, 1);
    grid_->Invalidate();
    PlacePageButtons();
}

void EmotePicker::PlacePageButtons()
{
    const bool paged = pageCount_ > 1;
    double x = grid_->GetRight();
    const double y = grid_->GetBottom();
    // Works leftwards from the right edge, hence next before previous. With the edge at 300 and
    // both buttons 20 wide, next is centred at 290 and previous at 270.
    for (ImageButton* button : {next_, previous_}) {
        if (button == nullptr)
            continue;
        if (!paged) {
            button->Hide();
            continue;
        }
        // Below the grid's bottom-right corner, previous then next.
        button->SetPosition(x - button->GetWidth() / 2, y + button->GetHeight() / 2);
        x -= button->GetWidth();
        // Each button is disabled at its own end of the page range.
        button->SetEnabled(button == previous_ ? page_ > 0 : page_ < pageCount_ - 1);
        if (IsShown())
            button->Show();
        button->Invalidate();
    }
}

int EmotePicker::CellAt(int x, int y) const
{
    const int d = GetPitch();
    // Negative points are rejected before dividing, because integer division would round -5 / 36
    // to 0 and report the first column.
    if (x < 0 || y < 0 || columns_ <= 0 || rows_ <= 0)
        return -1;
    // With a pitch of 36 and 5 columns, the point (80, 40) gives column 2 and row 1, so cell 7.
    const int a = x / d;
    const int b = y / d;
    if (a >= columns_ || b >= rows_)
        return -1;
    return a + columns_ * b;
}

int EmotePicker::EntryAt(int x, int y) const
{
    const int cell = CellAt(x, y);
    if (cell < 0)
        return -1;
    // The cell number is local to the page, so the entries of earlier pages are added. Unfilled
    // cells on the last page give -1.
    const size_t entry = static_cast<size_t>(page_) * columns_ * rows_ + cell;
    return entry < entries_.size() ? static_cast<int>(entry) : -1;
}

void EmotePicker::ShowPreview(int x, int y)
{
    if (grid_ == nullptr)
        return;
    const int cell = CellAt(x, y);
    const int d = GetPitch();
    const int index = cell < 0 ? -1 : page_ * columns_ * rows_ + cell;
    // Moves inside the same cell stop here, so the animation is not restarted at every mouse
    // message.
    if (index == hovered_)
        return;
    hovered_ = index;
    if (cell < 0 || static_cast<size_t>(index) >= entries_.size()) {
        HidePreview();
        return;
    }
    const EmoteEntry& entry = entries_[static_cast<size_t>(index)];
    const int a = cell % columns_;
    const int b = cell / columns_;
    if (highlight_ != nullptr) {
        // Positions are centres, so half a pitch is added; dividing by 2.0 keeps the half pixel of
        // an odd pitch.
        highlight_->SetPosition(grid_->GetLeft() + a * d + d / 2.0, grid_->GetTop() + b * d + d / 2.0);
        highlight_->SetDepth(grid_->GetDepth() + 0.1);
        highlight_->Show();
        highlight_->Invalidate();
    }
    ImageFrameInfo image{};
    GetImage(&image, ("zqf" + entry.code).c_str(), 0);
    if (preview_ == nullptr) {
        preview_ = CreatePicture(image);
        if (preview_ != nullptr)
            preview_->SetDepth(grid_->GetDepth() + 0.3);
    } else {
        // The picture object is reused, so the running animation of the previous emote is
        // cancelled before its image is replaced.
        CancelObjectEvents(preview_->GetId());
        preview_->SetImage(image, 0);
    }
    if (previewCanvas_ == nullptr) {
        previewCanvas_ = CreateCanvas(kPreviewSide, kPreviewSide, kGridBackground);
        if (previewCanvas_ != nullptr) {
            previewCanvas_->SetDepth(grid_->GetDepth() + 0.25);
            grid_->AddChild(previewCanvas_, kPreviewLinks);
        }
    }
    // The preview starts near the top-left corner and moves away from the mouse. With three or
    // more columns, hovering over the first three sends it to the right side: at left 100, right
    // 388 and pitch 36, column 1 gives 352 and column 5 gives 136. Narrower grids move it down
    // instead for the first two rows.
    double cx = GetLeft() + d;
    double cy = GetTop() + d;
    if (columns_ < kMinCells) {
        if (b < 2)
            cy = GetBottom() - d;
    } else if (a < kPreviewRightColumns) {
        cx = GetRight() - d;
    }
    if (previewCanvas_ != nullptr) {
        previewCanvas_->Clear();
        previewCanvas_->SetFont(12, 400, "宋体");
        previewCanvas_->SetTextColour(kPreviewText);
        previewCanvas_->DrawText(2, 2, entry.text.c_str());
        previewCanvas_->DrawBorder(0x000000, 1);
        previewCanvas_->SetPosition(cx, cy);
        previewCanvas_->Show();
        previewCanvas_->Invalidate();
    }
    if (preview_ != nullptr) {
        preview_->ResizeTo(kPreviewPicture, kPreviewPicture);
        preview_->SetPosition(cx, cy);
        preview_->Show();
        preview_->Invalidate();
        Animate(preview_, 0, -1, 0, 0, nullptr);
    }
}

void EmotePicker::HidePreview()
{
    if (highlight_ != nullptr) {
        highlight_->Hide();
        highlight_->Invalidate();
    }
    if (previewCanvas_ != nullptr) {
        previewCanvas_->Hide();
        previewCanvas_->Invalidate();
    }
    if (preview_ != nullptr) {
        CancelObjectEvents(preview_->GetId());
        preview_->Hide();
        preview_->Invalidate();
    }
}

void EmotePicker::Route(int x, int y, uint32_t code)
{
    const int entry = EntryAt(x, y);
    // A press on an empty cell sends nothing and leaves the picker open.
    if (entry < 0)
        return;
    if (EngineObject* container = FindObjectByName(kContainer)) {
        EnginePoint point{x, y};
        // The message carries the addresses of the entry's text and of a local point, so the
        // receiver must copy what it wants to keep before SendMessage returns.
        EngineMessage message(container->GetId(), code, MessageData(entries_[static_cast<size_t>(entry)].text.c_str()),
                              MessageData(&point));
        SendMessage(message);
    }
    // Runs even when the container was not found, so picking an entry closes the picker either
    // way.
    HidePreview();
    Hide();
}

void EmotePicker::PickEntry(int x, int y)
{
    Route(x, y, EMOTE_MSG_ROUTE_TEXT);
}

void EmotePicker::InsertEntry(int x, int y)
{
    Route(x, y, EMOTE_MSG_INSERT_TEXT);
}

void EmotePicker::Hide()
{
    if (preview_ != nullptr)
        CancelObjectEvents(preview_->GetId());
    Widget::Hide();
}

void EmotePicker::Show()
{
    // Must come first, because PlacePageButtons shows the buttons only when IsShown is already
    // true.
    Widget::Show();
    if (grid_ != nullptr)
        PlacePageButtons();
}

int EmotePicker::OnMessage(EngineMessage& message)
{
    const InputState* state = StateOf(message);
    auto local = [this, state](int& x, int& y) {
        // Rounding down rather than towards zero keeps points just outside the edge outside: mouse
        // 100 against a left edge of 100.5 gives -1, not 0.
        x = static_cast<int>(std::floor(state->x - GetLeft()));
        y = static_cast<int>(std::floor(state->y - GetTop()));
    };
    int x = 0;
    int y = 0;
    switch (message.code) {
    case EV_MOUSE_LEAVE:
        if (highlight_ != nullptr) {
            highlight_->Hide();
            highlight_->Invalidate();
        }
        return 0;
    case EV_MOUSE_MOVE:
        if (state) {
            local(x, y);
            ShowPreview(x, y);
        }
        return 0;
    case EV_LBUTTON_DOWN:
        if (state) {
            local(x, y);
            PickEntry(x, y);
        }
        return 0;
    case EV_RBUTTON_DOWN:
        if (state) {
            local(x, y);
            InsertEntry(x, y);
        }
        return 0;
    case EMOTE_MSG_PREVIOUS_PAGE:
        page_ = std::max(page_ - 1, 0);
        DrawPage();
        return 0;
    case EMOTE_MSG_NEXT_PAGE:
        // The inner max keeps the page at 0 when the page count is 0.
        page_ = std::min(page_ + 1, std::max(pageCount_ - 1, 0));
        DrawPage();
        return 0;
    default:
        return Widget::OnMessage(message);
    }
}
