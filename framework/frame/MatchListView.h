#pragma once
// The match ranking: a rich text box of MatchListBlock rows. Pointing at a row highlights
// it, a left press asks for the entrant's detail card, a right press opens a menu of
// three entries: details, call the player, copy his name.

#include "engine/widgets/RichTextBox.h"

#include <cstdint>
#include <vector>

class CanvasObject;
class MatchListBlock;

// The menu's click codes, param unused.
constexpr uint32_t EV_MATCH_MENU_COPY = 1054;
constexpr uint32_t EV_MATCH_MENU_HIDE = 1055;
constexpr uint32_t EV_MATCH_MENU_DETAIL = 1056;
constexpr uint32_t EV_MATCH_MENU_CALL = 1057;

class MatchListView : public RichTextBox {
public:
    static constexpr const char* kSelectSound = "SndSelectBlock";
    static constexpr const char* kCallButtonName = "BTN_MATCH_LIST_POPMENU_CALLPLAYER";
    static constexpr int kMenuWidth = 102;
    static constexpr int kMenuHeight = 92;

    MatchListView() = default;
    ~MatchListView() override = default;

    int OnMessage(EngineMessage& message) override;
    void Create(int width, int height, uint32_t style, int option) override;
    using RichTextBox::Create;
    // The base clearing; then no row is selected and none is known.
    void Clear() override;

    // Appends a row made by the caller; the view remembers it as one of its own.
    virtual void AddRow(MatchListBlock* row);
    virtual void CreateMenu();
    virtual void Select(MatchListBlock* row);
    virtual void ShowMenu(int show);

    MatchListBlock* GetSelected() const { return selected_; }
    CanvasObject* GetMenu() const { return menu_; }
    // One of the view's rows by object id; null for a row no longer in the view.
    MatchListBlock* FindRow(uintptr_t id) const;

private:
    void CopySelectedName();
    void RequestSelectedDetail();
    void CallSelected();

    std::vector<uint32_t> rows_;
    MatchListBlock* selected_ = nullptr;
    CanvasObject* menu_ = nullptr;
};
