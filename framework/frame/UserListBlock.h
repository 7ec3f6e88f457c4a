#pragma once
// The user list's rows: one strip per row on the block's canvas (stripes, the hover
// highlight, the cells of the bar's columns), a left press that addresses the player in
// the chat input, a right press that opens the row menu (details, look-on permission,
// calling the player, copying his name) and the set of lookers-on allowed to see the own
// cards.

#include "engine/objects/Widget.h"
#include "framework/frame/UserListRow.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class CanvasObject;
class CGameAppBase;
class GamePopupMenu;

// The block's own codes.
constexpr uint32_t USER_BLOCK_LEFT_PRESS = 1052;
constexpr uint32_t USER_BLOCK_RIGHT_PRESS = 1053;
constexpr uint32_t USER_BLOCK_COPY_NAME = 1054;
constexpr uint32_t USER_BLOCK_DETAIL = 1056;
constexpr uint32_t USER_BLOCK_CALL = 1057;
constexpr uint32_t USER_BLOCK_LEAVE = 1059;
constexpr uint32_t USER_BLOCK_HIDE_MENU = 1060;
constexpr uint32_t USER_BLOCK_MOVE = 1061;
constexpr uint32_t USER_BLOCK_PERMISSION = 1062;

// The menu's items, in order.
enum UserMenuItem : int {
    USER_MENU_PLAYER = 0,
    USER_MENU_DETAIL,
    USER_MENU_SILVER,
    USER_MENU_SCORE,
    USER_MENU_LEVEL,
    USER_MENU_PERMISSION,
    USER_MENU_CALL,
    USER_MENU_COPY,
};

class UserListBlock : public Widget {
public:
    static constexpr const char* kRowPicture = "UserListBlock";
    static constexpr const char* kLookOnMark = "bit_LookOn";
    static constexpr const char* kSelectSound = "SndSelectBlock";
    static constexpr const char* kCallSound = "SndFa";
    static constexpr int kMenuWidth = 162;
    static constexpr int kMenuItemHeight = 30;
    static constexpr uint32_t kMenuBackground = 0xF0F0F0;
    static constexpr uint32_t kNoticeColour = 2906200;

    explicit UserListBlock(CGameAppBase* app = nullptr) : app_(app) {}
    ~UserListBlock() override = default;

    int OnMessage(EngineMessage& message) override;

    virtual void Create(int width, int height);
    virtual void CreateRowMenu();
    virtual void SelectRow(int row);
    virtual void ShowRowMenu(int show, int x, int y);
    virtual void ClearRows();
    virtual void SetColumns(const std::vector<UserListColumn>* columns) { columns_ = columns; }
    // The row count.
    virtual int AddRow(const UserListRow& row);
    virtual void RedrawAll();
    virtual void DrawRow(int row);
    virtual void Resize(int width, int height);
    // The row under a scene point, -1 outside the visible rows.
    virtual int RowAt(int x, int y);
    virtual std::string GetRowName(int row);
    virtual int32_t GetRowUserId(int row);
    virtual int32_t GetRowCharacter(int row);
    virtual int32_t GetRowSilver(int row);
    virtual int32_t GetRowScore(int row);
    virtual std::string GetRowLevelText(int row);

    // The height of a row: the row picture's frame height.
    int RowHeight();
    int GetRowCount() const { return static_cast<int>(rows_.size()); }
    const UserListRow* GetRow(int row) const;
    int GetHovered() const { return hovered_; }
    int GetSelected() const { return selected_; }
    GamePopupMenu* GetMenu() const { return menu_; }
    CanvasObject* GetCanvas() const { return canvas_; }
    const std::set<int32_t>& GetPermitted() const { return permitted_; }
    void ClearPermitted() { permitted_.clear(); }
    // A looker-on who left no longer sees the own cards.
    void DropPermission(int32_t userId) { permitted_.erase(userId); }

private:
    CGameAppBase* App() const;
    // The row's player; an all-zero record outside the rows.
    const PlayerRecord& PlayerOf(int row) const;
    bool HoldsPlayer(int row) { return GetRowUserId(row) > 0; }
    void PointOf(const EngineMessage& message, int* x, int* y) const;
    std::string CellText(const UserListRow& row, int32_t kind);
    void DrawNameCell(const UserListRow& row, int x, int y);
    void FillMenu();
    void CopySelectedName();
    void CallSelected();
    void TogglePermission();
    void SetHover(int row, int on);

protected:
    // The 32 x 32 character picture of a character id (registered by the frame).
    virtual std::string CharacterPicture(int32_t character);
    // The player's detail card; the frame shows it.
    virtual void ShowUserDetail(int32_t userId);

private:

    CGameAppBase* app_;
    GamePopupMenu* menu_ = nullptr;
    CanvasObject* canvas_ = nullptr;
    const std::vector<UserListColumn>* columns_ = nullptr;
    std::vector<UserListRow> rows_;
    int hovered_ = -1;
    int selected_ = -1;
    std::set<int32_t> permitted_;
};
