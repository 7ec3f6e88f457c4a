// The system boards and the prompt facade of ServiceObject: built with the widget kit,
// so they live beside it.
#include "engine/objects/ServiceObject.h"

#include "engine/core/EngineLog.h"
#include "engine/core/GameCore.h"
#include "engine/core/MemoryPool.h"
#include "engine/objects/CanvasObject.h"
#include "engine/objects/ObjectModule.h"
#include "engine/paint/PaintModule.h"
#include "engine/widgets/PromptBox.h"
#include "engine/widgets/TextButton.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Property numbers from which ShowPromptBox reads its text, fill and border colours.
constexpr uint32_t kPromptTextProperty = 8;
constexpr uint32_t kPromptFillProperty = 9;
constexpr uint32_t kPromptBorderProperty = 10;
constexpr uint32_t kBoardFill = 0x8000;
// The board and the overlay are found again by these names and no pointer to them is kept, so
// renaming either object makes the next show create a new one.
constexpr const char* kSystemBoardName = "object-systemboard";
constexpr const char* kStatsOverlayName = "object_systemnote";
constexpr double kPromptDepth = 100000.0;

// The lines of a prompt text: each "\n" ends one; the piece after the last "\n" is a
// line only when it is not empty. "a\n\nb" is three lines, "\n" one empty line.
std::vector<std::string> PromptLines(const char* text)
{
    std::vector<std::string> lines;
    // A null text gives no lines, and the prompt then has only its fixed height.
    if (text == nullptr)
        return lines;
    std::string line;
    for (const char* p = text; *p; ++p) {
        if (*p == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line.push_back(*p);
        }
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

// An empty line takes the height of one row of the panel's font.
int LineHeight(CanvasObject& panel, const std::string& line, int width)
{
    return panel.MeasureTextHeight(line.empty() ? " " : line.c_str(), width);
}

// The fixed 70 covers the 10 above the first line and 60 below the last for the button row. Three
// lines of 16 give 118: the text ends at 58 and the row's centre lies at 98.
int PromptHeight(CanvasObject& panel, const std::vector<std::string>& lines, int width)
{
    int height = 70;
    for (const std::string& line : lines)
        height += LineHeight(panel, line, width);
    return height;
}

// Null when there is no core or the module found is not of this type; callers test for it.
ObjectModule* ObjectsOf(GameCore* core)
{
    return core ? dynamic_cast<ObjectModule*>(core->FindModule(CORVANE_MODULE_OBJECT)) : nullptr;
}

double FpsOf(GameCore* core)
{
    auto* paint = core ? dynamic_cast<PaintModule*>(core->FindModule(CORVANE_MODULE_PAINT)) : nullptr;
    return paint ? paint->GetFps() : 0.0;
}

// The overlay's refresh, once a second for as long as it is not cancelled.
int RefreshStatsOverlay(EngineObject* target, uintptr_t*, GameCore* core, uint32_t)
{
    auto* overlay = dynamic_cast<CanvasObject*>(target);
    ObjectModule* objects = ObjectsOf(core);
    // Returning 0 keeps the event running even when this turn could draw nothing; a missing module
    // skips one refresh and does not end the overlay's updates.
    if (overlay == nullptr || objects == nullptr)
        return 0;
    overlay->Clear();
    overlay->BringToFront();
    overlay->DrawText(0, 0, FormatText("实体:%ld", static_cast<long>(objects->GetObjectCount())).c_str());
    overlay->DrawText(0, 20, FormatText("事件:%ld", static_cast<long>(objects->CountLiveEvents())).c_str());
    overlay->DrawText(0, 40, FormatText("FPS :%0.1f", FpsOf(core)).c_str());
    overlay->Invalidate();
    return 0;
}

// The system board's own hide timer: an action on the board, so that ending the
// board's actions ends it too.
int HideBoardAfter(EngineObject* target, uintptr_t* params, GameCore*, uint32_t elapsed)
{
    uint32_t milliseconds = 0;
    // The parameter block is typed as uintptr_t, so the 32-bit value is copied out by bytes. Its
    // type and size must match what ShowSystemBoard posts.
    std::memcpy(&milliseconds, params, sizeof milliseconds);
    // Answers 0 to be called again and 1 once the time has passed and the board is hidden, which
    // ends the action.
    if (elapsed < milliseconds)
        return 0;
    if (target) {
        target->Hide();
        target->Invalidate();
    }
    return 1;
}

}  // namespace

// Sizes the panel to its text, paints it, places whichever buttons exist and fades the box in.
// Answers the fade's event id, or 0 when the box or its panel could not be made.
uint64_t ServiceObject::ShowPromptBox(const char* text, const EngineMessage* ok, const EngineMessage* cancel,
                                      int countdown)
{
    auto* box = new PromptBox();
    AddObject(box);
    if (!box->IsAttached()) {
        delete box;
        return 0;
    }
    CanvasObject* panel = box->Create(10, 10, ok, cancel, countdown);
    if (panel == nullptr)
        return 0;
    TextButton* okButton = box->GetOkButton();
    TextButton* cancelButton = box->GetCancelButton();
    CanvasObject* countdownCanvas = box->GetCountdownCanvas();

    panel->SetTextColour(static_cast<uint32_t>(GetIntProperty(kPromptTextProperty)), 1.0);
    // The font has to be set before PromptHeight measures the lines, or the height would belong to
    // another font.
    panel->SetFont(15, 400, "宋体");
    panel->SetMargins(10, 10);

    const std::vector<std::string> lines = PromptLines(text);
    int width = 200;
    int height = PromptHeight(*panel, lines, width);
    // Widens a tall panel in steps of 50 until width / height reaches 0.8 or the width is 500. At
    // 200 by 400 the ratio is 0.5, so 250 is tried; if the text then needs 310, 250 / 310 is about
    // 0.81 and the search stops. The height is at least 70, so the division is defined.
    while (static_cast<double>(width) / height < 0.8 && width < 500) {
        width += 50;
        height = PromptHeight(*panel, lines, width);
    }
    panel->Resize(width, height);
    panel->ResizeTo(width, height);
    panel->SetBackgroundColour(static_cast<uint32_t>(GetIntProperty(kPromptFillProperty)));
    panel->Clear();
    panel->DrawBorder(0, 2);
    panel->DrawBorder(static_cast<uint32_t>(GetIntProperty(kPromptBorderProperty)), 1);
    int y = 10;
    for (const std::string& line : lines) {
        if (!line.empty())
            panel->DrawTextLines(line.c_str(), y);
        // Advances by the same measure PromptHeight summed, so the drawn lines end where the
        // height calculation expects.
        y += LineHeight(*panel, line, width);
    }

    const double centreX = panel->GetX();
    // The button row's centre lies 20 above the panel's bottom edge.
    const double row = panel->GetY() + height / 2 - 20;
    const double right = panel->GetRight();
    // Accepts null, which lets the one-button case pass a countdown canvas that may not exist.
    auto place = [](EngineObject* object, double x, double y) {
        if (object) {
            object->SetPosition(x, y);
            object->Invalidate();
        }
    };
    if (okButton && cancelButton) {
        // The buttons' inner edges stay 10 from the centre, a gap of 20. With a centre of 100 and
        // widths of 60 the buttons are centred at 60 and 140. The countdown comes after them
        // because it reads the OK button's new position.
        place(okButton, centreX - okButton->GetWidth() / 2 - 10, row);
        place(cancelButton, centreX + cancelButton->GetWidth() / 2 + 10, row);
        if (countdownCanvas)
            place(countdownCanvas, right - 10,
                  okButton->GetY() - okButton->GetHeight() / 2 - countdownCanvas->GetHeight() / 2);
    } else if (okButton || cancelButton) {
        // One button, in the middle of the row; the countdown at the row's right.
        place(okButton ? okButton : cancelButton, centreX, row);
        place(countdownCanvas, right - 10, row);
    } else if (countdownCanvas) {
        place(countdownCanvas, centreX + countdownCanvas->GetHeight() / 2, row);
    }

    box->SetDepth(kPromptDepth);
    box->SetPosition(GetScreenWidth() / 2, GetScreenHeight() / 2);
    // Made transparent before it is shown, so the fade starts from nothing and the full box does
    // not flash first.
    box->SetAlpha(0);
    box->Show();
    box->Invalidate();
    return FadeTo(box, 0.1, 1.0, 0, nullptr);
}

// A snapshot: the figures are read once while the panel is painted and do not change while it is
// open, unlike those of the stats overlay. A missing module shows as 0.
void ServiceObject::ShowSystemDetails()
{
    auto* box = new PromptBox();
    AddObject(box);
    if (!box->IsAttached()) {
        delete box;
        return;
    }
    CanvasObject* panel = box->Create(300, 200, nullptr, nullptr, -1);
    if (panel == nullptr)
        return;
    panel->SetBackgroundColour(kBoardFill);
    panel->Clear();
    panel->DrawBorder(0, 1);
    panel->SetTextColour(0xffffff, 1.0);
    panel->SetFont(15, 400, "宋体");
    // The size tag is markup that enlarges the heading alone; the rows below use the panel's font.
    panel->DrawText(100, 0, "<size=20>系统详情");
    ObjectModule* objects = GetObjectModule();
    PaintModule* paint = GetPaintModule();
    const int count = objects ? objects->GetObjectCount() : 0;
    const int events = objects ? objects->CountLiveEvents() : 0;
    panel->DrawText(10, 20, FormatText("实体:%d", count).c_str());
    panel->DrawText(10, 40, FormatText("事件:%d", events).c_str());
    panel->DrawText(10, 60, FormatText("内存申请:%ld Byte", static_cast<long>(PoolBytesRequested())).c_str());
    panel->DrawText(10, 80, FormatText("内存使用:%ld Byte", static_cast<long>(PoolBytesUsed())).c_str());
    panel->DrawText(10, 100, FormatText("FPS:%.1f 帧", paint ? paint->GetFps() : 0.0).c_str());
    box->SetPosition(GetScreenWidth() / 2, GetScreenHeight() / 2);
    box->SetAlpha(0);
    box->Show();
    box->Invalidate();
    FadeTo(box, 0.1, 1.0, 0, nullptr);
}

// Creates the overlay on first use, even when asked to hide it, and keeps it for later calls.
// Hiding also cancels the refresh, so nothing is redrawn while it is out of sight.
void ServiceObject::ShowStatsOverlay(int show)
{
    auto* overlay = dynamic_cast<CanvasObject*>(FindObjectByName(kStatsOverlayName));
    if (overlay == nullptr) {
        overlay = CreateCanvas(100, 100, kNoColour);
        if (overlay == nullptr)
            return;
        overlay->BringToTop();
        overlay->SetPosition(50.0, 50.0);
        overlay->SetName(kStatsOverlayName);
        overlay->SetTextColour(0xff, 1.0);
        overlay->SetFont(15, 400, "宋体");
        overlay->Invalidate();
    }
    // Posted after the cancel: exactly one refresh runs.
    CancelObjectEvents(overlay->GetId());
    if (show) {
        overlay->BringToFront();
        overlay->Show();
        overlay->Invalidate();
        PostTimedEvent(overlay, 1000, RefreshStatsOverlay, nullptr, 0, nullptr);
    } else {
        overlay->Hide();
        overlay->Invalidate();
    }
}

// Reuses one named board for all messages. A null text shows the board again with its present size
// and content. Answers the hide timer's event id when `seconds` is positive, otherwise the fade's,
// or 0 when no board could be made.
uint64_t ServiceObject::ShowSystemBoard(const char* text, int seconds)
{
    auto* board = dynamic_cast<CanvasObject*>(GetSystemBoard());
    if (board == nullptr) {
        board = CreateCanvas(10, 10, kNoColour);
        if (board == nullptr)
            return 0;
        board->BringToTop();
        board->SetName(kSystemBoardName);
        board->SetTextColour(0, 1.0);
        board->SetFont(15, 400, "宋体");
        board->SetDraggable(1);
    }
    // An earlier show's fade and hide timer end here.
    CancelObjectEvents(board->GetId());
    if (text) {
        // Counts half the font size per byte, so a two-byte character takes a full one. 40 bytes
        // at size 15 give 300; 100 bytes give 750, which a screen 1024 wide limits to 512, and the
        // text wraps.
        const int estimate = static_cast<int>(std::strlen(text) * static_cast<size_t>(board->GetFontInfo().size) / 2);
        const int half = GetScreenWidth() / 2;
        int width = half <= estimate ? half : estimate;
        int height = board->MeasureTextHeight(text, width);
        // Room for the margins of 10 on each side, added after measuring so that the text's own
        // width is unchanged.
        width += 20;
        height += 20;
        board->Resize(width, height);
        board->ResizeTo(width, height);
        board->SetBackgroundColour(kBoardFill);
        board->SetMargins(10, 10);
        board->Clear();
        board->DrawText(0, 10, text);
        board->DrawBorder(0, 2);
        board->DrawBorder(0xffffff, 1);
    }
    board->BringToFront();
    board->Show();
    board->SetPosition(GetScreenWidth() / 2, GetScreenHeight() / 2);
    board->SetAlpha(0);
    board->Invalidate();
    const uint64_t fade = FadeTo(board, 0.1, 1.0, 0, nullptr);
    // Without a positive time no timer is posted, and the board stays until HideSystemBoard or
    // another hide.
    if (seconds <= 0)
        return fade;
    // Unsigned arithmetic: above 4294967 seconds the product wraps modulo 2^32 and the board hides
    // sooner.
    const uint32_t milliseconds = static_cast<uint32_t>(seconds) * 1000u;
    return PostTimedEvent(board, 0, HideBoardAfter, &milliseconds, sizeof milliseconds, nullptr);
}

// Cancels first, so that no fade or hide timer goes on working on the hidden board. The board
// itself is kept for the next ShowSystemBoard.
void ServiceObject::HideSystemBoard()
{
    EngineObject* board = GetSystemBoard();
    if (board == nullptr)
        return;
    CancelObjectEvents(board->GetId());
    board->Hide();
    board->Invalidate();
}

// Null until ShowSystemBoard has created the board.
EngineObject* ServiceObject::GetSystemBoard()
{
    return FindObjectByName(kSystemBoardName);
}
