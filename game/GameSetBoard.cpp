/*
 * Builds the settings panel and runs it through messages, keeping edits in the check boxes until
 * they are confirmed. OnCreate places the body first, because rows and buttons take their
 * positions from the board's edges. Label clicks and the two buttons arrive in OnMessage, where a
 * flip changes a box only, OK goes through Apply to the application's settings, and Cancel reloads
 * the boxes from them. Setting is the one mapping between a box index and the application's field,
 * used for both reading and writing.
 */
#include "game/GameSetBoard.h"

#include "engine/objects/CanvasObject.h"
#include "engine/objects/PictureObject.h"
#include "engine/widgets/CheckBox.h"
#include "engine/widgets/ImageButton.h"
#include "framework/frame/SoundButton.h"
#include "game/CVamuApp.h"

namespace {

// The display order differs from the enum's order, so boxes and messages are indexed by the
// setting and not by the row number.
struct Row {
    GameSetting setting;
    const char* label;
};

// Top to bottom.
constexpr Row kRows[kGameSettingCount] = {
    {GameSetting::Music, "打开背景音乐"},        {GameSetting::SoundEffect, "打开游戏音效"},
    {GameSetting::FangYan, "播放方言"},          {GameSetting::RejectPassSound, "屏蔽放弃敲桌声"},
    {GameSetting::RejectKanPaiAsk, "不接受看牌请求"}, {GameSetting::HuanPai, "切换大牌"},
};

// Offsets from the board's top left corner. The sixth row lies at 45 + 5 * 23 = 160, above the
// buttons at 187.
constexpr double kFirstRowFromTop = 45;
constexpr double kRowPitch = 23;
constexpr double kBoxFromLeft = 40;
constexpr int kLabelWidth = 170;
constexpr int kLabelX = 15;
constexpr int kLabelY = 4;
constexpr double kButtonsFromTop = 187;
constexpr double kOkFromLeft = 84;
constexpr double kCancelFromLeft = 176;
constexpr double kBoxDepth = 0.01;
constexpr double kButtonDepth = 0.1;

}  // namespace

// Returns a reference so that Apply can assign through it. HuanPai leaves the switch by its break
// and shares the final return, which gives every path a result.
int& GameSetBoard::Setting(GameSetting setting)
{
    switch (setting) {
    case GameSetting::SoundEffect:
        return app_.SoundEffect;
    case GameSetting::Music:
        return app_.Music;
    case GameSetting::RejectPassSound:
        return app_.RejectPassSound;
    case GameSetting::RejectKanPaiAsk:
        return app_.RejectKanPaiAsk;
    case GameSetting::FangYan:
        return app_.FangYan;
    case GameSetting::HuanPai:
        break;
    }
    return app_.HuanPai;
}

int GameSetBoard::OnCreate()
{
    ImageFrameInfo skin{};
    GetImage(&skin, kBodyImage, 0);
    // Without a skin there is no body, and the board stays without rows and buttons; their
    // pointers remain null, which the message code checks for.
    PictureObject* body = skin.record != nullptr ? CreatePicture(skin) : nullptr;
    if (body == nullptr)
        return 0;
    body->BringToTop();
    AttachBody(body, LINK_FULL);
    SetDraggable(1);
    EngineRect view{};
    GetViewRect(&view);
    SetPosition((view.left + view.right) / 2.0, (view.top + view.bottom) / 2.0);
    // MoveDepth is given the difference to the wanted depth. This comes before the children are
    // added because their depths are derived from the board's.
    MoveDepth(kDepth - GetDepth());
    for (int k = 0; k < kGameSettingCount; ++k)
        AddRow(kRows[k].setting, kRows[k].label, GetTop() + kFirstRowFromTop + k * kRowPitch);
    ok_ = AddButton(kOkImage, GAMESET_MSG_OK, GetLeft() + kOkFromLeft, GetTop() + kButtonsFromTop);
    cancel_ = AddButton(kCancelImage, GAMESET_MSG_CANCEL, GetLeft() + kCancelFromLeft, GetTop() + kButtonsFromTop);
    Hide();
    return 0;
}

void GameSetBoard::AddRow(GameSetting setting, const char* label, double y)
{
    ImageFrameInfo image{};
    GetImage(&image, kBoxImage, 0);
    auto* box = new CheckBox();
    AddObject(box);
    // A box that was not attached has no other owner, so it is deleted here. Its slot in boxes_
    // stays null and its label is not made.
    if (!box->IsAttached()) {
        delete box;
        return;
    }
    box->Create(image, Setting(setting));
    box->SetPosition(GetLeft() + kBoxFromLeft, y);
    box->MoveDepth(GetDepth() + kBoxDepth - box->GetDepth());
    AddChild(box, LINK_FULL);
    boxes_[static_cast<size_t>(setting)] = box;

    // The label is as high as the box image, or 1 when that height is not positive. If no canvas
    // can be made, the box is still there without a caption.
    CanvasObject* canvas = CreateCanvas(kLabelWidth, image.height > 0 ? image.height : 1, kNoColour);
    if (canvas == nullptr)
        return;
    canvas->SetFont(12, 400, "宋体");
    canvas->SetTextColour(0);
    canvas->DrawText(kLabelX, kLabelY, label);
    canvas->SetPosition(GetX(), y);
    canvas->SetDepth(GetDepth() + kBoxDepth);
    canvas->SetInputEnabled(1);
    // A press on the label sends the board the flip message of this setting: HuanPai has index 5,
    // so its code is 80000111.
    canvas->Listen(EV_LBUTTON_DOWN, GetId(), GAMESET_MSG_FLIP_FIRST + static_cast<uint32_t>(setting), 0, 0);
    AddChild(canvas, LINK_FULL);
}

ImageButton* GameSetBoard::AddButton(const char* image, uint32_t code, double x, double y)
{
    ImageButton* button = CreateSoundButton(*this, image, code);
    if (button == nullptr)
        return nullptr;
    button->SetPosition(x, y);
    button->MoveDepth(GetDepth() + kButtonDepth - button->GetDepth());
    AddChild(button, LINK_FULL);
    return button;
}

int GameSetBoard::OnMessage(EngineMessage& message)
{
    const uint32_t code = message.code;
    if (code == GAMESET_MSG_OK) {
        // The settings must be written before the redraw callback runs, since the cards choose
        // their images by the new style.
        Apply();
        if (cardRedraw_)
            cardRedraw_();
        Close();
        return 1;
    }
    // Discards unconfirmed flips, so the next showing starts from the settings in force.
    if (code == GAMESET_MSG_CANCEL) {
        for (int k = 0; k < kGameSettingCount; ++k)
            if (CheckBox* box = boxes_[static_cast<size_t>(k)])
                box->SetChecked(Setting(static_cast<GameSetting>(k)));
        Close();
        return 1;
    }
    // Accepts the six codes 80000106 to 80000111; subtracting the first gives the box index. The
    // setting itself is untouched until OK.
    if (code >= GAMESET_MSG_FLIP_FIRST && code < GAMESET_MSG_FLIP_FIRST + kGameSettingCount) {
        if (CheckBox* box = boxes_[code - GAMESET_MSG_FLIP_FIRST])
            box->Toggle();
        return 1;
    }
    return EngineObject::OnMessage(message);
}

// A setting whose box is missing keeps its value.
void GameSetBoard::Apply()
{
    for (int k = 0; k < kGameSettingCount; ++k)
        if (CheckBox* box = boxes_[static_cast<size_t>(k)])
            Setting(static_cast<GameSetting>(k)) = box->IsChecked();
    // The direct call makes the table handle the message before Apply returns, so all settings
    // have to be stored by now.
    if (EngineObject* table = FindObjectByName("MainGame")) {
        EngineMessage applied(0, GAMESET_MSG_APPLIED, 0, 0);
        table->OnMessage(applied);
    }
}

void GameSetBoard::ToggleShown()
{
    if (IsShown()) {
        Hide();
    } else {
        // Sets the depth afresh at each showing, whatever it was changed to in between.
        MoveDepth(kDepth - GetDepth());
        Show();
    }
    Invalidate();
}

// Sends itself the same two messages as a label click followed by OK. Since OK copies every
// existing box, other flips still waiting in the boxes take effect as well.
void GameSetBoard::SwitchCardStyle()
{
    EngineMessage flip(GetId(), GAMESET_MSG_FLIP_FIRST + static_cast<uint32_t>(GameSetting::HuanPai), 0, 0);
    OnMessage(flip);
    EngineMessage ok(GetId(), GAMESET_MSG_OK, 0, 0);
    OnMessage(ok);
}

void GameSetBoard::Close()
{
    Hide();
    Invalidate();
}

void GameSetBoard::OnLinkDropped(EngineObject* child)
{
    // The boxes and buttons are the body's and go with it.
    if (child == GetBody()) {
        // Cleared pointers make later messages and getters find null and not objects that went
        // with the body.
        boxes_.fill(nullptr);
        ok_ = nullptr;
        cancel_ = nullptr;
    }
    Widget::OnLinkDropped(child);
}
