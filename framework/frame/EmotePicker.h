#pragma once
// The emote picker: a grid of emote previews with page buttons, a highlight on the cell
// under the mouse and an enlarged animated preview of it. A left press routes the emote's
// text to the system-bar container as a chat line (or into the text being typed), a
// right press always into the input edit.

#include "engine/objects/Widget.h"

#include <cstdint>
#include <string>
#include <vector>

class CanvasObject;
class ImageButton;
class PictureObject;

// The picker's own messages and what it sends to the container.
constexpr uint32_t EMOTE_MSG_PREVIOUS_PAGE = 19840384;
constexpr uint32_t EMOTE_MSG_NEXT_PAGE = 19840385;
constexpr uint32_t EMOTE_MSG_ROUTE_TEXT = 80000073;    // param: the text; force 0
constexpr uint32_t EMOTE_MSG_INSERT_TEXT = 80000074;   // param: the text; force 1

struct EmoteEntry {
    std::string code;
    std::string text;  // "#" + code
    int32_t value = 0;
};

class EmotePicker : public Widget {
public:
    static constexpr const char* kPreviousPicture = "zqf向前翻页";
    static constexpr const char* kNextPicture = "zqf向后翻页";
    static constexpr const char* kContainer = "SubSystem";

    EmotePicker() = default;
    ~EmotePicker() override = default;

    int OnMessage(EngineMessage& message) override;
    // Cancels the preview's animation, then hides.
    void Hide() override;
    // Shows the picker; the page buttons only when there is more than one page.
    void Show() override;

    // Attach the picker first; nothing without columns or rows.
    virtual void Create(int columns, int rows, int cell, int margin);
    virtual void AddEntry(const std::string& code, const std::string& text, int32_t value);
    virtual void DrawPage();
    virtual void SetGrid(int columns, int rows);
    // Points relative to the picker's left and top edges.
    virtual void ShowPreview(int x, int y);
    virtual void PickEntry(int x, int y);
    virtual void InsertEntry(int x, int y);

    // The cell under the point, -1 when the point lies outside the grid.
    int CellAt(int x, int y) const;
    int GetPitch() const { return cell_ + 2 * margin_; }
    int GetPage() const { return page_; }
    int GetPageCount() const { return pageCount_; }
    int GetHovered() const { return hovered_; }
    const std::vector<EmoteEntry>& GetEntries() const { return entries_; }
    CanvasObject* GetGrid() const { return grid_; }
    CanvasObject* GetHighlight() const { return highlight_; }
    CanvasObject* GetPreviewCanvas() const { return previewCanvas_; }
    PictureObject* GetPreviewPicture() const { return preview_; }
    ImageButton* GetPreviousButton() const { return previous_; }
    ImageButton* GetNextButton() const { return next_; }

private:
    ImageButton* MakePageButton(const char* picture, uint32_t code);
    void PlacePageButtons();
    void HidePreview();
    // The entry under the point on this page, -1 for none.
    int EntryAt(int x, int y) const;
    void Route(int x, int y, uint32_t code);

    CanvasObject* grid_ = nullptr;
    CanvasObject* highlight_ = nullptr;
    PictureObject* preview_ = nullptr;
    CanvasObject* previewCanvas_ = nullptr;
    ImageButton* previous_ = nullptr;
    ImageButton* next_ = nullptr;
    int page_ = 0;
    int pageCount_ = 0;
    int columns_ = 0;
    int rows_ = 0;
    int hovered_ = -1;
    int cell_ = 32;
    int margin_ = 0;
    std::vector<EmoteEntry> entries_;
};
