#pragma once
// The user list of the side bars: a column header, the rows of everybody at the table
// (seated players, lookers-on, then empty rows), a vertical and a horizontal scroll bar
// with their corners. The container adds the columns, then creates and places the bar;
// the application asks it to rebuild whenever a player record changes.

#include "engine/objects/Widget.h"
#include "framework/frame/UserListRow.h"

#include <cstdint>
#include <string>
#include <vector>

class CanvasObject;
class CGameAppBase;
class GameScrollBar;
class UserListBlock;

// Events the application sends to the bar.
constexpr uint32_t USER_LIST_REBUILD = 80000055;
constexpr uint32_t USER_LIST_RESET_PERMISSIONS = 80000056;

class UserListBar : public Widget {
public:
    static constexpr const char* kName = "UserListBar";
    static constexpr const char* kHeaderPicture = "SystemUserListBar";
    static constexpr const char* kDivider = "SystemDivide";
    static constexpr const char* kScrollCorner = "滚动角";
    static constexpr int kHorizontalStep = 10;
    // The engine string properties naming the bars' pictures: track, thumb, grip, then
    // the two arrows.
    static constexpr uint32_t kVerticalSkins = 22;
    static constexpr uint32_t kHorizontalSkins = 27;

    explicit UserListBar(CGameAppBase* app = nullptr) : app_(app) {}
    ~UserListBar() override = default;

    int OnCreate() override;
    int OnMessage(EngineMessage& message) override;

    virtual void Create();
    virtual void Layout();
    virtual int AddColumnRecord(const UserListColumn& column);
    virtual int AddColumn(int32_t kind, int32_t width, const char* title, int32_t a, int32_t b, int32_t c);
    virtual void RebuildRows();
    virtual void DrawHeader();
    virtual UserListBlock* GetBlock() { return block_; }
    // The taken seats and the lookers-on, but at least the seat count + 3.
    virtual int GetRowCount();
    virtual void ScrollLeft();
    virtual void ScrollRight();
    virtual void ScrollUp();
    virtual void ScrollDown();
    // `record` holds {position, page, total}.
    virtual void OnScrollChanged(const double* record, int vertical);

    int GetHeaderHeight() const { return headerHeight_; }
    int GetTotalWidth() const { return totalWidth_; }
    int GetColumnCount() const { return static_cast<int>(columns_.size()); }
    CanvasObject* GetHeader() const { return header_; }
    CanvasObject* GetHeaderCorner() const { return headerCorner_; }
    CanvasObject* GetScrollCorner() const { return scrollCorner_; }
    GameScrollBar* GetVerticalBar() const { return vertical_; }
    GameScrollBar* GetHorizontalBar() const { return horizontal_; }

private:
    CGameAppBase* App() const;
    GameScrollBar* MakeBar(int vertical);
    CanvasObject* MakeCanvas(int width, int height);
    int CornerWidth() const;
    int BarHeight() const;
    // Layout steps 3 and 4: the block's clip, place and both ranges (positions kept).
    void PlaceBlock();
    // Moves one bar by `delta`, within 0 and max(0, total - page).
    void ScrollBy(GameScrollBar* bar, double delta, bool stopWhenUnchanged);
    void DrawCorners();

    CGameAppBase* app_;
    CanvasObject* header_ = nullptr;
    CanvasObject* headerCorner_ = nullptr;
    CanvasObject* scrollCorner_ = nullptr;
    GameScrollBar* horizontal_ = nullptr;
    GameScrollBar* vertical_ = nullptr;
    UserListBlock* block_ = nullptr;
    std::vector<UserListColumn> columns_;
    int totalWidth_ = 0;
    int headerHeight_ = 0;
};
