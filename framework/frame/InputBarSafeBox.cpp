// The input bar's safe-box part: the menu, quick-set silver, the dialogs and the key pad.
#include "framework/frame/InputBar.h"

#include "engine/objects/EngineEvents.h"
#include "engine/objects/InputModule.h"
#include "engine/widgets/ImageButton.h"
#include "framework/app/CGameAppBase.h"
#include "framework/app/CGameClient.h"
#include "framework/frame/GamePopupMenu.h"
#include "framework/frame/NumKeyPadDlg.h"
#include "framework/frame/SafeBoxDlg.h"
#include "framework/util/BoundedBytes.h"

#include <cstdio>
#include <string>

namespace {

constexpr uint32_t kMenuBackground = 0xBEDCD2;
constexpr uint32_t kMenuBorder = 0x0A503C;
constexpr uint32_t kMenuHover = 0x55C8E1;
constexpr uint32_t kMenuPressed = 0x6000;
constexpr uint32_t kDividerDark = 0xAFC8BE;
constexpr uint32_t kDividerLight = 0xC8E6DC;
constexpr uint32_t kMenuTextColour = 0;
constexpr int kMenuFontSize = 12;
constexpr double kMenuDepth = 100;
constexpr int kMenuRightInset = 50;
constexpr int kBoxSeconds = 10;
constexpr const char* kBoxIcon = "zqf打牌";

// The longest int32_t takes 11 characters, so with the unit and the terminator the text stays well
// within 32 bytes.
std::string AmountText(int32_t amount)
{
    char text[32];
    std::snprintf(text, sizeof text, "%d 两", amount);
    return text;
}

// Differences between carried silver and a target are formed in 64 bits and checked here before
// they are narrowed for a request; a cast without the check could change the amount.
bool FitsInt32(int64_t value)
{
    return value >= INT32_MIN && value <= INT32_MAX;
}

}  // namespace

// The generator is kept here until the key pad is first made, which leaves time for
// SetKeyPadRandom to replace it.
InputBar::InputBar(CGameAppBase& app) : app_(app), keyPadRandom_(std::make_unique<platform::RandomSource>()) {}

InputBar::~InputBar() = default;

// Layout calls this at its end. Hidden dialogs are passed over because each is centred anyway when
// it is next shown; the safe box's own dialogs are handed on even while the box itself is hidden.
void InputBar::CentreSafeBoxDialogs()
{
    if (safeBox_ != nullptr) {
        if (safeBox_->IsShown())
            safeBox_->CentreOnScreen();
        safeBox_->CentreDialogs();
    }
    if (setDeposit_ != nullptr && setDeposit_->IsShown())
        setDeposit_->CentreOnScreen();
    if (keyPad_ != nullptr && keyPad_->IsShown())
        keyPad_->CentreOnScreen();
}

void InputBar::ShowBox(const std::string& text)
{
    app_.ShowMessageBox(text, EngineMessage(), EngineMessage(), kBoxSeconds, kBoxFlags, kBoxIcon);
}

// Without a valid seat this is 0, so every positive target then counts as a shortfall.
int64_t InputBar::CarriedSilver()
{
    const int seat = app_.GetSeat();
    return seat >= 0 && seat < kAppSeats ? app_.GetSeatRecord(seat).silver : 0;
}

void InputBar::LoadFixAmounts()
{
    fixAmounts_ = SetDepositDlg::ReadAmounts(app_.GetUserDataPath());
}

// Makes the menu once; a later call returns at once and its width and item height have no effect.
void InputBar::CreateSafeBoxMenu(int width, int itemHeight)
{
    if (safeBoxMenu_ != nullptr)
        return;
    auto* menu = MakeAttached<GamePopupMenu>(*this);
    if (menu == nullptr)
        return;
    menu->Create(width + 2, itemHeight, kMenuFontSize, kMenuBackground);
    menu->SetFocusable(1);
    menu->SetDepth(GetDepth() + kMenuDepth);
    // Each item sends its index, not its amount. OnMessage looks the amount up when the item is
    // clicked, so amounts reloaded later need only new item texts.
    for (int i = 0; i < SetDepositDlg::kCount; ++i) {
        menu->AddItem(AmountText(fixAmounts_[i]).c_str(),
                      EngineMessage(GetId(), EV_INPUTBAR_QUICKSET_ITEM, static_cast<uintptr_t>(i), 0), kMenuTextColour,
                      0, 0);
        menu->MarkLastDivider();
    }
    menu->AddItem("快速设银", EngineMessage(GetId(), EV_INPUTBAR_SET_DEPOSIT, 0, 0), kMenuTextColour, 0, 0);
    menu->MarkLastDivider();
    menu->AddItem("保 险 箱", EngineMessage(GetId(), EV_INPUTBAR_OPEN_SAFEBOX, 0, 0), kMenuTextColour, 0, 0);
    menu->DrawBorder(kMenuBorder);
    menu->SetItemBackgrounds(kMenuBackground, kMenuHover, kMenuPressed);
    menu->SetItemDividerColours(kDividerDark, kDividerLight);
    menu->SetItemDividerInset(1);
    menu->Listen(EV_FOCUS_LOST, GetId(), EV_INPUTBAR_MENU_FOCUS_LOST, 0, 0);
    ImageFrameInfo icon{};
    // The six amounts take the places 0 to 5, so 6 is the quick-set entry and 7 the safe box. A
    // change in the number or order of the items must be carried over to these two numbers.
    if (GameMenuItem* item = menu->GetItem(6))
        item->SetIcon(*GetImage(&icon, "快速设银图标", 0));
    if (GameMenuItem* item = menu->GetItem(7))
        item->SetIcon(*GetImage(&icon, "保险箱图标", 0));
    menu->Hide();
    // The member has to be set before UpdateSafeBoxMenu, which returns at once while it is null.
    safeBoxMenu_ = menu;
    UpdateSafeBoxMenu();
}

// Brings the amount items up to date with `fixAmounts_` and disables them while silver cannot be
// moved in the game. The two entries after them are not touched.
void InputBar::UpdateSafeBoxMenu()
{
    if (safeBoxMenu_ == nullptr)
        return;
    const bool movable = app_.CanMoveSilverInGame() != 0;
    for (int i = 0; i < SetDepositDlg::kCount; ++i) {
        GameMenuItem* item = safeBoxMenu_->GetItem(i);
        if (item == nullptr)
            continue;
        item->SetText(AmountText(fixAmounts_[i]).c_str());
        item->SetBold(movable ? 0 : 1);
        item->SetState(TextButton::kNormal);
        item->SetEnabled(movable ? 1 : 0);
    }
    // New texts can differ in width from the old ones, so they are centred again afterwards.
    safeBoxMenu_->CentreTexts();
}

// For a nonzero flag the button's latch, not the menu's visibility, decides between opening and
// closing. If the button cannot be found, a nonzero flag opens the menu each time.
void InputBar::ShowSafeBoxMenu(int flag)
{
    if (safeBoxMenu_ == nullptr)
        return;
    if (flag == 0) {
        safeBoxMenu_->Hide();
        safeBoxMenu_->Invalidate();
        return;
    }
    auto* button = dynamic_cast<ImageButton*>(FindObjectByName(kSafeBoxButton));
    if (button != nullptr && button->IsLatched()) {
        // The latch is released before the focus is taken away, so a focus-lost message that
        // follows finds nothing left to change.
        button->SetLatched(0);
        SetFocus(0);
        safeBoxMenu_->Hide();
        safeBoxMenu_->Invalidate();
        return;
    }
    if (button != nullptr)
        button->SetLatched(1);
    // The amounts are read again at each opening, and before the texts are set, so that values
    // saved since the last time appear in the menu.
    LoadFixAmounts();
    UpdateSafeBoxMenu();
    SetFocus(safeBoxMenu_->GetId());
    // Over the input bar at the right of the side bars' area.
    EngineObject* area = FindObjectByName("SubSystem");
    const double right = area ? area->GetRight() : GetRight();
    const double bottom = area ? area->GetBottom() : GetBottom();
    // Positions are centres: with the area's right at 1000 and bottom at 700, a bar 60 high and a
    // menu of 120 by 200, the centre is 890, 540. The menu then ends 50 short of the right edge
    // and rests on the bar's top at 640.
    safeBoxMenu_->SetPosition(right - safeBoxMenu_->GetWidth() / 2 - kMenuRightInset,
                              (bottom - GetHeight()) - safeBoxMenu_->GetHeight() / 2);
    safeBoxMenu_->Show();
    safeBoxMenu_->Invalidate();
}

void InputBar::OnMenuFocusLost()
{
    auto* button = dynamic_cast<ImageButton*>(FindObjectByName(kSafeBoxButton));
    if (button == nullptr)
        return;
    // A press on the button itself toggles the menu: the button's own handling follows.
    InputState state{};
    GetInputState(&state);
    // Releasing the latch in this case would make the toggle that follows take the menu for closed
    // and open it again.
    if (button->HitTest(state.x, state.y))
        return;
    button->SetLatched(0);
}

// Asks for the balance before anything is shown, so a failed query leaves only a message and no
// dialog. The wait text is removed before the result is looked at, which covers both outcomes.
void InputBar::OpenSafeBox()
{
    app_.ShowWaitText("正在打开保险箱，请稍等......", true);
    std::string text;
    uint8_t reply[32] = {};
    CGameClient* client = app_.GetClient();
    const bool opened = client != nullptr && client->QuerySafeBox(text, reply);
    app_.ShowWaitText("", false);
    if (!opened) {
        ShowBox("保险箱打开失败。");
        return;
    }
    const int32_t balance = BoundedBytes(reply, sizeof reply).I32(4);
    // The dialog is made on the first success and used again afterwards. `safeBox_` stays null if
    // it cannot be attached, so the next opening tries again.
    if (safeBox_ == nullptr) {
        auto* box = MakeAttached<SafeBoxDlg>(*this, app_);
        if (box == nullptr)
            return;
        box->Create(balance);
        box->SetDepth(kSafeBoxDepth);
        box->SetDraggable(1);
        safeBox_ = box;
    }
    // A dialog kept from an earlier opening may still show an old balance.
    if (balance != safeBox_->GetBalance())
        safeBox_->SetBalance(balance);
    safeBox_->CentreOnScreen();
    safeBox_->Show();
    safeBox_->Invalidate();
    PlaySound("snd_msg", 1, nullptr);
}

void InputBar::ShowSetDepositDialog()
{
    if (setDeposit_ == nullptr) {
        auto* dialog = MakeAttached<SetDepositDlg>(*this, app_);
        if (dialog == nullptr)
            return;
        dialog->Create();
        dialog->SetDepth(kSetDepositDepth);
        dialog->SetDraggable(1);
        setDeposit_ = dialog;
    }
    // Set at every opening, because the dialog is kept while `fixAmounts_` may have been reloaded
    // by the menu in between.
    setDeposit_->SetAmounts(fixAmounts_);
    setDeposit_->CentreOnScreen();
    setDeposit_->Show();
    setDeposit_->Invalidate();
}

void InputBar::ShowProtectionKeyPad(int show, int32_t challenge, int32_t mode)
{
    if (!show) {
        if (keyPad_ != nullptr)
            keyPad_->Close();
        return;
    }
    if (keyPad_ == nullptr) {
        // The generator moves into the first pad. If that pad could not be attached, the member is
        // empty at the next try and a new generator is made.
        auto random = keyPadRandom_ ? std::move(keyPadRandom_) : std::make_unique<platform::RandomSource>();
        auto* pad = MakeAttached<NumKeyPadDlg>(*this, app_, std::move(random));
        if (pad == nullptr)
            return;
        pad->Create(challenge);
        pad->SetDepth(kKeyPadDepth);
        pad->SetDraggable(1);
        keyPad_ = pad;
    }
    // A pad already on screen is left alone, with its challenge, its mode and what has been typed
    // so far.
    if (keyPad_->IsShown())
        return;
    // The pad is used again for later requests, so the challenge, the typed password and the mode
    // of the last one are replaced before it is shown.
    keyPad_->SetChallenge(challenge);
    keyPad_->ClearPassword();
    keyPad_->SetMode(mode);
    keyPad_->CentreOnScreen();
    keyPad_->Show();
    keyPad_->Invalidate();
}

int32_t InputBar::GetProtectionAnswer()
{
    return keyPad_ != nullptr ? keyPad_->GetAnswer() : 0;
}

void InputBar::RefreshShownSafeBox()
{
    if (safeBox_ != nullptr && safeBox_->IsShown())
        safeBox_->RefreshBalance();
}

// Moves only the difference. Carrying 1000 with a target of 300 saves 700 into the safe box; with
// a target of 1500 the missing 500 is taken out, at once or after the key pad has been answered.
void InputBar::QuickSetSilver(int32_t target)
{
    const int64_t carried = CarriedSilver();
    if (target == carried) {
        ShowBox("当前银子等于设定值。");
        return;
    }
    CGameClient* client = app_.GetClient();
    if (target < carried) {
        const int64_t surplus = carried - target;
        std::string text = "操作失败！";
        // A surplus too large for the request becomes 0, which the `amount > 0` test below turns
        // away, so nothing is sent and the failure text stands.
        int32_t amount = FitsInt32(surplus) ? static_cast<int32_t>(surplus) : 0;
        int32_t code = 0;
        app_.ShowWaitText("正在存银子，请您稍候......", true);
        const bool saved = amount > 0 && client != nullptr && client->SaveSilver(text, amount, code);
        app_.ShowWaitText("", false);
        if (saved) {
            char done[256];
            std::snprintf(done, sizeof done, "设定成功。\r\n\r\n(已经存入保险箱 %d 两，%s当前有银子 %d 两)",
                          static_cast<int32_t>(surplus), app_.GetGameTitle().c_str(), target);
            text = done;
        }
        ShowBox(text);
    } else {
        std::string text = "操作失败！";
        uint8_t reply[24] = {};
        int32_t code = 0;
        app_.ShowWaitText("正在查询保护密码，请稍等......", true);
        const bool protectedTake = client != nullptr && client->QueryProtection(text, reply, code);
        app_.ShowWaitText("", false);
        if (protectedTake) {
            // The take is finished later, when EV_QUICKSET_ANSWERED arrives, so the target has to
            // be kept until then.
            pendingTarget_ = target;
            ShowProtectionKeyPad(1, BoundedBytes(reply, sizeof reply).I32(4), NumKeyPadDlg::kModeQuickSet);
        } else {
            // Also reached when there is no client; the take then fails in turn and shows its
            // failure text.
            TakeForQuickSet(target, 0);
        }
    }
    RefreshShownSafeBox();
}

void InputBar::TakeForQuickSet(int32_t target, int32_t answer)
{
    if (target == 0)
        target = fixAmounts_[selectedIndex_];
    // The silver is read afresh instead of being passed in, because it may have changed while the
    // key pad was open. With 1000 carried and a target of 1500 the request is for 500.
    const int64_t carried = CarriedSilver();
    if (carried >= target)
        return;
    const int64_t shortfall = target - carried;
    std::string text = "操作失败！";
    CGameClient* client = app_.GetClient();
    app_.ShowWaitText("正在取银子，请您稍等......", true);
    const bool taken = FitsInt32(shortfall) && client != nullptr &&
                       client->TakeSilver(text, static_cast<int32_t>(shortfall), answer);
    app_.ShowWaitText("", false);
    if (taken) {
        char done[256];
        std::snprintf(done, sizeof done, "设定成功。\r\n\r\n(已经从保险箱中取出 %d 两，%s当前有银子 %d 两)",
                      static_cast<int32_t>(shortfall), app_.GetGameTitle().c_str(), target);
        text = done;
    }
    ShowBox(text);
}

// Receives what the menu's items, the menu's loss of focus and the key pad send to the bar. Codes
// not listed here go on to Widget.
int InputBar::OnMessage(EngineMessage& message)
{
    switch (message.code) {
    case EV_QUICKSET_ANSWERED:
        TakeForQuickSet(pendingTarget_, GetProtectionAnswer());
        return 1;
    case EV_INPUTBAR_OPEN_SAFEBOX:
        OpenSafeBox();
        ShowSafeBoxMenu(0);
        return 1;
    case EV_INPUTBAR_SET_DEPOSIT:
        ShowSetDepositDialog();
        ShowSafeBoxMenu(0);
        return 1;
    case EV_INPUTBAR_QUICKSET_ITEM:
        // The parameter is unsigned, so this one comparison keeps the index within the array at
        // both ends.
        if (message.param < static_cast<uintptr_t>(SetDepositDlg::kCount)) {
            selectedIndex_ = static_cast<int>(message.param);
            QuickSetSilver(fixAmounts_[selectedIndex_]);
        }
        ShowSafeBoxMenu(0);
        return 1;
    case EV_INPUTBAR_QUICKSET:
        // This amount comes with the message itself, so the selected index stays as it was.
        QuickSetSilver(static_cast<int32_t>(static_cast<intptr_t>(message.param)));
        return 1;
    case EV_INPUTBAR_MENU_FOCUS_LOST:
        OnMenuFocusLost();
        return 1;
    default:
        return Widget::OnMessage(message);
    }
}
