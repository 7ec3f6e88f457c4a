#pragma once
// The game settings board: a draggable panel over the table with six check boxes (music,
// sound effects, dialect, pass knock, card-view requests, big cards) and OK and Cancel.
// The boxes are the board's own until OK copies them into the application's settings.

#include "engine/objects/Widget.h"

#include <array>
#include <functional>

class CheckBox;
class CVamuApp;
class ImageButton;

constexpr uint32_t GAMESET_MSG_OK = 19840378;
constexpr uint32_t GAMESET_MSG_CANCEL = 19840379;
// A label click flips its box: 80000106 + the setting's index.
constexpr uint32_t GAMESET_MSG_FLIP_FIRST = 80000106;
// Sent to "MainGame" after OK: the sound settings apply.
constexpr uint32_t GAMESET_MSG_APPLIED = 80000085;

// The six settings, in the board's field order; the index also picks the flip message.
enum class GameSetting { SoundEffect, Music, RejectPassSound, RejectKanPaiAsk, FangYan, HuanPai };
inline constexpr int kGameSettingCount = 6;

class GameSetBoard : public Widget {
public:
    static constexpr const char* kBodyImage = "bit_gamesetboard";
    static constexpr const char* kBoxImage = "复选框";
    static constexpr const char* kOkImage = "btn_gameset_ok";
    static constexpr const char* kCancelImage = "btn_gameset_cancel";
    static constexpr double kDepth = 80000;

    explicit GameSetBoard(CVamuApp& app) : app_(app) {}
    ~GameSetBoard() override = default;

    int GetKind() override { return OBJECT_KIND_WIDGET; }
    // The board, hidden, centred on the view.
    int OnCreate() override;
    int OnMessage(EngineMessage& message) override;

    // Copies the six boxes into the application's settings and tells "MainGame" at once.
    virtual void Apply();
    // Shown: hidden; else shown at its depth.
    virtual void ToggleShown();
    // The card-style button: the big-cards box flips and the board applies and closes.
    virtual void SwitchCardStyle();
    // Run after OK, once the settings hold the new card style: the table's cards pick
    // their images again.
    void SetCardRedraw(std::function<void()> redraw) { cardRedraw_ = std::move(redraw); }

    CheckBox* GetBox(GameSetting setting) const { return boxes_[static_cast<size_t>(setting)]; }
    ImageButton* GetOkButton() const { return ok_; }
    ImageButton* GetCancelButton() const { return cancel_; }

protected:
    void OnLinkDropped(EngineObject* child) override;

private:
    int& Setting(GameSetting setting);
    void AddRow(GameSetting setting, const char* label, double y);
    ImageButton* AddButton(const char* image, uint32_t code, double x, double y);
    void Close();

    CVamuApp& app_;
    std::array<CheckBox*, kGameSettingCount> boxes_{};
    ImageButton* ok_ = nullptr;
    ImageButton* cancel_ = nullptr;
    std::function<void()> cardRedraw_;
};
