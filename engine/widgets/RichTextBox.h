#pragma once
// The engine's multi-line text view: a chain of character and inline-object nodes taken
// from marked-up GBK text, laid out in lines that break before the first node that does
// not fit (words are not kept together), drawn on a text canvas over a background
// canvas. Appending lays out only the new run; the whole chain is laid out again when the
// box is sized. GUI thread only.

#include "engine/core/MemoryPool.h"
#include "engine/objects/Widget.h"
#include "engine/widgets/RichTextMarkup.h"
#include "engine/widgets/RichTextNode.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CanvasObject;
class RichInlineObject;

// The box's own message codes.
constexpr uint32_t RT_MSG_REDRAW = 80000002;
constexpr uint32_t RT_MSG_COPY = 80000003;
constexpr uint32_t RT_MSG_POINT = 80000004;
constexpr uint32_t RT_MSG_CLEAR = 80000005;
constexpr uint32_t RT_MSG_OPEN_LINK_TEXT = 80000006;
constexpr uint32_t RT_MSG_ADD_TEXT = 80000008;

// The param of EV_FREE_PARAM and RT_MSG_ADD_TEXT sent to a box: a text it adds, then frees.
struct TextParamBlock : MessageParamBlock {
    std::string text;
};

class RichLinkElement;
class ScrollBar;

// The format the next character takes.
struct RichTextFormat {
    int32_t size = 0;
    int32_t weight = 0;     // filled by derived views; the box reads only size and face
    uint32_t italic = 0;
    uint32_t underline = 0;
    char face[32] = {};
};

class RichTextBox : public Widget, protected MarkupSink {
public:
    static constexpr int kFaceSlots = 20;
    static constexpr int kDefaultMaxLines = 1000;
    static constexpr int kDefaultMaxFontSize = 1000;
    static constexpr int kNodesPerBlock = 1024;
    static constexpr int kNoCacheScroll = 0xF000000;

    RichTextBox();
    // Releases the nodes, the cache, the inline objects and the link elements.
    ~RichTextBox() override;

    int OnMessage(EngineMessage& message) override;
    void SetPosition(double x, double y) override;
    void MoveBy(double dx, double dy) override;
    void Scale(double sx, double sy) override;
    void SetDraggable(int draggable) override;
    using Widget::SetSize;

    // ---- construction and configuration ----
    virtual void Create(int width, int height, uint32_t style, int option);
    virtual void CreateExtraPart() {}
    virtual void RedrawBackground();
    // The text area follows (less a shown scroll bar); the whole chain is laid out again.
    // Sizes below 1 are ignored.
    virtual void SetSize(int width, int height);
    virtual void Refresh() { RequestRedraw(); }
    virtual void SetMaxLines(int count);
    virtual void SetBackgroundSize(int width, int height);
    virtual void SetBackgroundColour(uint32_t colour);
    virtual void SetBackgroundImage(const char* name);
    virtual void DrawBackgroundImage(const ImageFrameInfo& image, int x, int y, int width, int height);
    // The tag parsers of the markup; 1 when the tag was taken.
    virtual int ParseStyleTag(const std::string& tag);
    virtual int ParseObjectTag(const std::string& tag);
    // The new face count; a full table refuses the name.
    virtual int AddFontFace(const char* name);
    virtual int GetTextWidth() { return textWidth_; }
    virtual int GetTextHeight() { return textHeight_; }
    virtual double GetTextDepth();
    virtual int GetNodeCount() { return nodeCount_; }

    // ---- content ----
    virtual int AddTextAndFree(std::unique_ptr<char[]> text);
    // Appends marked-up text (at the caret in an edit box); 0 for an empty text.
    virtual int AddText(const char* text);
    virtual void AddInlineObject(RichInlineObject* object);
    virtual void ParseMarkup(const char* text);
    virtual int RequestRedraw();
    virtual void Clear();
    // For "url_load=": the box itself does nothing with it.
    virtual int OnUrlLoad(const std::string&, const std::string&, int, const std::string*) { return 0; }
    virtual void Redraw(int useCache);
    virtual void ApplyLineLimit();

    // ---- scrolling ----
    virtual void AutoScroll();
    virtual void CreateScrollBars();
    virtual void UpdateScrollBars();
    virtual void ScrollUp() { ScrollBack(); }
    virtual void ScrollDown() { ScrollForward(); }
    void ScrollTo(int position);
    void ScrollBack();
    void ScrollForward();
    void ScrollToStart();
    void ScrollToEnd();

    // ---- deleting and hiding ----
    virtual void Backspace();
    virtual void Delete();
    virtual void DeleteNodeAt(int index);
    // Deletes [first, end); end equal to first deletes first alone, none deletes to the end.
    virtual void DeleteNodes(RichTextNode* first, RichTextNode* end);
    virtual void DeleteNode(RichTextNode* node);
    // With remove 0 the object stays alive (only its node goes).
    virtual void RemoveInlineObject(uint32_t objectId, int remove);
    virtual void HideNodeAt(int index);
    virtual void ShowNodeAt(int index);
    virtual void ShowAllNodes();
    virtual void EmptyHook() {}

    // ---- input, selection, caret and links ----
    virtual int OpenUrl(const char* text);
    virtual void OnPointMessage(int, int) {}
    virtual void OnMouseMove(int x, int y);
    virtual void OnMouseDrag(int x, int y);
    virtual void OnButtonDown(int x, int y);
    virtual void OnButtonUp(int x, int y);
    virtual void CopyKey(uint32_t key, uint32_t flags);
    virtual void OnDoubleClick(int x, int y);
    virtual void OnFocusLost();
    virtual void PlaceCaret(RichTextNode* node);
    virtual void HideCaret();
    virtual void SetHandCursor();
    virtual void SetArrowCursor();
    // A scene point to layout coordinates, in place.
    virtual void ToTextPoint(int& x, int& y);

    RichTextNode* NodeAt(int x, int y);
    RichTextNode* CaretNodeAt(int x, int y);
    RichTextNode* SelectionEndAt(int x, int y);
    void SelectRange(RichTextNode* first, RichTextNode* end);
    void RefreshSelection();
    void ClearSelection();
    void SelectWordAt(int x, int y);
    void SelectAll();
    void CopySelection();
    void PasteText();
    void MoveCaretLeft();
    void MoveCaretRight();
    void MoveCaretUp();
    void MoveCaretDown();
    void SetMouseSelection(int enable);
    RichLinkElement* FindLinkOfNode(RichTextNode* node);
    RichLinkElement* GetLinkObject(RichTextNode* node);
    void OpenLinkText(RichTextNode* node);
    bool HasSelection() const { return selectionStart_ != nullptr && selectionStart_ != selectionEnd_; }
    RichTextNode* GetSelectionStart() const { return selectionStart_; }
    RichTextNode* GetSelectionEnd() const { return selectionEnd_; }
    RichTextNode* GetCaretNode() const { return caretNode_; }
    bool IsSelecting() const { return selecting_ != 0; }
    uint32_t GetHoveredLink() const { return hoveredLink_; }
    // Lays out `count` nodes from `first` starting at the cursor; the new cursor.
    virtual std::pair<int, int> LayoutRun(int cursorX, int cursorY, RichTextNode* first, int count);

    void SetStyle(uint32_t style);
    uint32_t GetStyleFlags() const { return style_; }
    void EnableLinks(int enable);
    void SetMaxFontSize(int size) { maxFontSize_ = size; }
    void SetFontSize(int size) { format_.size = size; }
    void SetTextColour(uint32_t colour);
    void SetCaretColour(uint32_t colour);
    void SetLineSpacing(int pixels);
    void SetPadding(int x, int y);
    // The first counted face equal to the name; a name that is not counted takes the entry
    // after the counted ones; null when every entry is counted.
    const char* FindFontFace(const char* name);

    int AppendChar(const char* text);
    RichTextNode* AppendInlineObject(RichInlineObject* object);
    void AppendNode(RichTextNode* node);
    void CommitAppend();
    void SetNodeLink(RichTextNode* node, uint32_t linkId) { nodeLinks_[node] = linkId; }

    // ---- queries ----
    int GetContentHeight() const { return contentHeight_; }
    int GetContentWidth() const { return contentWidth_; }
    int GetContentTop() const { return contentTop_; }
    int GetLineCount() const { return lineCount_; }
    int GetMaxLines() const { return maxLines_; }
    int GetScrollX() const { return scrollX_; }
    int GetScrollY() const { return scrollY_; }
    EngineRect GetTextRect();
    RichTextNode* FindNodeAtY(int y);
    RichTextNode* FirstNode() const { return firstNode_; }
    RichTextNode* LastNode();
    RichTextNode* PrevNode(RichTextNode* node);
    RichTextNode* LineEndNode(RichTextNode* node);
    RichTextNode* NextVisibleNode(RichTextNode* node);
    // The link element of a link's first node, or 0.
    uint32_t GetNodeLink(RichTextNode* node) const;
    CanvasObject* GetTextCanvas() const { return textCanvas_; }
    CanvasObject* GetBackgroundCanvas() const { return backgroundCanvas_; }
    CanvasObject* GetSelectionCanvas() const { return selectionCanvas_; }
    CanvasObject* GetCaretCanvas() const { return caretCanvas_; }
    ScrollBar* GetVerticalBar() const { return verticalBar_; }
    ScrollBar* GetHorizontalBar() const { return horizontalBar_; }
    bool IsVerticalBarShown() const { return verticalBarShown_ != 0; }
    bool IsHorizontalBarShown() const { return horizontalBarShown_ != 0; }
    const RichTextFormat& GetFormat() const { return format_; }
    uint32_t GetColour() const { return colour_; }
    uint32_t GetCharFlags() const { return charFlags_; }
    int GetFaceCount() const { return faceCount_; }
    const std::vector<uint32_t>& GetPlacedObjects() const { return placedObjects_; }
    int GetLastRedrawTime() const { return lastRedrawTime_; }
    bool IsRedrawPending() const { return redrawPending_ != 0; }
    int GetOption() const { return option_; }

protected:
    // ---- drawing ----
    void DrawNode(RichTextNode* node, int useCache);
    void ClearTextCanvas();
    // ---- deleting (the steps other deletions are made of) ----
    RichTextNode* DetachFrom(RichTextNode* node);
    RichTextNode* FreeNodes(RichTextNode* first, RichTextNode* end);
    void AppendChain(RichTextNode* chain);
    void Recount();
    void FreeNode(RichTextNode* node);
    void DropFirstLine();
    void ReleaseNodeObjects();
    void CreateCaret();
    void ApplyClipRect();
    void UpdateInlineObjectSizes();
    // Any layout that moves nodes already drawn makes the pixel cache useless.
    void InvalidateCache() { cacheScrollY_ = kNoCacheScroll; }
    RichTextNode* NewNode();
    // Drops the object of a node from the scene (later) when it still exists.
    void RemoveNodeObject(uint32_t id);
    bool InChain(const RichTextNode* node) const;
    RichTextNode* NodeAtIndex(int index);
    bool CaretShown() const;
    // With a selection: it goes and the caret stands at `edge`; true then.
    bool CaretToSelectionEdge(RichTextNode* edge);
    // Deletes a selection (an empty one is only cleared); true when there was one.
    bool DeleteSelection();
    // On the node's line: `result` becomes the node itself for its left half, the node after
    // it (none after the last) for its right half; false elsewhere.
    bool HalfHit(RichTextNode* node, int x, int y, RichTextNode** result) const;
    RichLinkElement* HoveredLink();
    int LineGap(int lineHeight) const;
    int NextLineTop(int lineTop, int lineHeight) const;
    // The content height from the last shown node, with the bottom room when the content
    // is taller than the text area; the view returns to the top when it is lower.
    void SettleContentHeight();

    // MarkupSink
    void BeginScan() override;
    int AppendCharacter(const char* text) override { return AppendChar(text); }
    bool TakeStyleTag(const std::string& tag) override { return ParseStyleTag(tag) != 0; }
    bool TakeObjectTag(const std::string& tag) override { return ParseObjectTag(tag) != 0; }
    void RestoreFormat() override;
    void EndScan() override;

    // A new inline picture made by `make`, appended to the pending run.
    template <typename Make>
    void AppendNewInline(Make make);
    // Before text is added: an edit box replaces the selection; a plain box appends at the end.
    void ReplaceSelection();
    // The text area of a box of this size beside a shown scroll bar, and the bar's place.
    void PlaceTextArea(int width, int height);
    // The bar skin image named by the string property.
    ImageFrameInfo BarSkin(uint32_t property);
    void AppendLink(const std::string& address, const std::string& shown, const std::string& preview);
    RichTextNode* LineStartNode(int lineTop);
    void PlaceLine(RichTextNode* from, RichTextNode* to, int startX, int lineTop, int lineHeight);

    CanvasObject* backgroundCanvas_ = nullptr;
    CanvasObject* textCanvas_ = nullptr;
    CanvasObject* selectionCanvas_ = nullptr;
    CanvasObject* caretCanvas_ = nullptr;
    uint32_t style_ = RTB_FOLLOW | RTB_BACK_COLOUR;
    int option_ = 0;
    int maxLines_ = kDefaultMaxLines;
    int lineCount_ = 0;
    int nodeCount_ = 0;
    int maxFontSize_ = kDefaultMaxFontSize;
    int bottomRoom_ = 0;
    double lineSpacing_ = 0.2;
    int charSpacing_ = 0;
    std::map<RichTextNode*, uint32_t> nodeLinks_;
    RichTextNode* pendingHead_ = nullptr;
    RichTextNode* pendingTail_ = nullptr;
    int pendingCount_ = 0;
    int redrawPending_ = 0;
    int lastRedrawTime_ = 0;
    int boxWidth_ = 0;
    int boxHeight_ = 0;
    int textWidth_ = 0;
    int textHeight_ = 0;
    int sizeWidth_ = 0;   // the size last given to SetSize
    int sizeHeight_ = 0;
    std::string backgroundImage_;
    int textOffsetX_ = 0;
    int textOffsetY_ = 0;
    int contentTop_ = 0;
    int scrollX_ = 0;
    int scrollY_ = 0;
    int cacheScrollY_ = 0;
    int contentHeight_ = 0;
    int contentWidth_ = 0;
    MemoryPool nodePool_;
    std::vector<uint32_t> placedObjects_;
    RichTextFormat format_{};
    uint32_t colour_ = 0x010101;
    uint32_t charFlags_ = 0;
    // Pixels of the text canvas before the last redraw cleared it; rows of cacheStride_.
    std::vector<uint32_t> pixelCache_;
    int cacheStride_ = 0;
    int cacheRows_ = 0;
    int cursorX_ = 0;
    int cursorY_ = 0;
    int currentLineHeight_ = 0;
    bool openLineHasNodes_ = false;
    RichTextNode* firstNode_ = nullptr;
    RichTextNode* lastNode_ = nullptr;
    RichTextNode* caretNode_ = nullptr;
    RichTextNode* selectionStart_ = nullptr;
    RichTextNode* selectionEnd_ = nullptr;
    int drawnLimitX_ = 0;
    int drawnLimitY_ = 0;
    uint32_t hoveredLink_ = 0;  // id of the link element under the mouse
    char faces_[kFaceSlots][32] = {};
    int faceCount_ = 0;
    ScrollBar* verticalBar_ = nullptr;
    ScrollBar* horizontalBar_ = nullptr;
    EngineObject* extraPart_ = nullptr;
    int verticalBarShown_ = 0;
    int horizontalBarShown_ = 0;
    bool updatingBars_ = false;
    int anchorX_ = 0;
    int anchorY_ = 0;
    int endX_ = 0;
    int endY_ = 0;
    int selecting_ = 0;

private:
    // The format saved when a scan begins.
    RichTextFormat savedFormat_{};
    uint32_t savedColour_ = 0;
    uint32_t savedFlags_ = 0;
};
