#pragma once
// A frame edit on the "InputBoxBkg" skin with a drop button ("btnQuickChat") that opens the
// list of the last six values added to its history; choosing one puts it in the edit.

#include "framework/frame/FrameEditWidget.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>

class GameComboDropList;
class ImageButton;

constexpr uint32_t COMBO_MSG_DROP = 80000031;
constexpr uint32_t COMBO_MSG_CHOSEN = 80000032;

class GameComboBox : public FrameEditWidget {
public:
    static constexpr const char* kSkin = "InputBoxBkg";
    static constexpr const char* kDropButton = "btnQuickChat";
    static constexpr size_t kHistoryLimit = 6;

    GameComboBox() = default;
    ~GameComboBox() override = default;

    int OnCreate() override;
    // COMBO_MSG_DROP toggles the list; COMBO_MSG_CHOSEN (param: the entry's text) puts the
    // entry in the edit and hides the list; then the base handling for every message.
    int OnMessage(EngineMessage& message) override;

    virtual void Layout();
    // 0 means the picture's width.
    virtual void SetWidth(int width);
    // The oldest of six entries goes with its list item.
    virtual void AddHistory(const char* text);
    virtual void ToggleDropList();

    ImageButton* GetDropButton() const { return button_; }
    GameComboDropList* GetDropList() const { return list_; }
    const std::list<std::string>& GetHistory() const { return history_; }

private:
    int width_ = 0;
    ImageButton* button_ = nullptr;
    GameComboDropList* list_ = nullptr;
    // Texts at addresses that never move: each list item's click message points at one.
    std::list<std::string> history_;
};
