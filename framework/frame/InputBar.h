#pragma once
// The input bar at the bottom of the side bars ("InputBar"). This part carries the safe
// box behind the tool row's safe-box button: the menu of six quick-set amounts,
// "快速设银" and "保 险 箱"; quick-set silver (the surplus carried saved into the safe box,
// the shortfall taken from it, behind the protection key pad when a password is set);
// and the safe box's dialogs and key pad, which the bar owns.

#include "framework/frame/ProtectionKeyPadHost.h"
#include "framework/frame/SetDepositDlg.h"
#include "engine/objects/Widget.h"
#include "platform/RandomSource.h"

#include <cstdint>
#include <memory>

class CGameAppBase;
class GamePopupMenu;
class NumKeyPadDlg;
class SafeBoxDlg;

constexpr uint32_t EV_INPUTBAR_OPEN_SAFEBOX = 80000079;
constexpr uint32_t EV_INPUTBAR_SET_DEPOSIT = 80000080;
constexpr uint32_t EV_INPUTBAR_QUICKSET_ITEM = 80000081;
constexpr uint32_t EV_INPUTBAR_QUICKSET = 80000082;
constexpr uint32_t EV_INPUTBAR_MENU_FOCUS_LOST = 80010000;

class InputBar : public Widget, public ProtectionKeyPadHost {
public:
    static constexpr const char* kName = "InputBar";
    static constexpr const char* kSafeBoxButton = "系统栏划银按钮";
    static constexpr double kSafeBoxDepth = 89900;
    static constexpr double kKeyPadDepth = 89980;
    static constexpr double kSetDepositDepth = 89990;
    static constexpr uint32_t kBoxFlags = 48;

    explicit InputBar(CGameAppBase& app);
    ~InputBar() override;

    int OnCreate() override;
    int OnMessage(EngineMessage& message) override;

    // Re-centres the safe box's dialogs and the key pad that are shown.
    virtual void Layout();
    virtual void CreateSafeBoxMenu(int width, int itemHeight);
    // 1 toggles the menu with the safe-box button's latch; 0 hides it.
    virtual void ShowSafeBoxMenu(int flag);
    virtual void OpenSafeBox();
    virtual void ShowSetDepositDialog();
    void ShowProtectionKeyPad(int show, int32_t challenge, int32_t mode) override;
    // A target of 0 takes the selected amount; nothing when the silver carried reaches it.
    virtual void TakeForQuickSet(int32_t target, int32_t answer);
    int32_t GetProtectionAnswer() override;
    virtual void LoadFixAmounts();
    virtual void UpdateSafeBoxMenu();
    // Makes the silver carried equal to the target.
    virtual void QuickSetSilver(int32_t target);

    // The key pad's shuffle generator, taken when the pad is made (tests seed one).
    void SetKeyPadRandom(std::unique_ptr<platform::RandomSource> random) { keyPadRandom_ = std::move(random); }

    SafeBoxDlg* GetSafeBox() const { return safeBox_; }
    SetDepositDlg* GetSetDepositDialog() const { return setDeposit_; }
    NumKeyPadDlg* GetKeyPad() const { return keyPad_; }
    GamePopupMenu* GetSafeBoxMenu() const { return safeBoxMenu_; }
    const SetDepositDlg::Amounts& GetFixAmounts() const { return fixAmounts_; }
    int GetSelectedIndex() const { return selectedIndex_; }
    int32_t GetPendingTarget() const { return pendingTarget_; }

private:
    int64_t CarriedSilver();
    void ShowBox(const std::string& text);
    // The safe box shown refreshes its balance.
    void RefreshShownSafeBox();
    void OnMenuFocusLost();

    CGameAppBase& app_;
    SafeBoxDlg* safeBox_ = nullptr;
    SetDepositDlg* setDeposit_ = nullptr;
    GamePopupMenu* safeBoxMenu_ = nullptr;
    int selectedIndex_ = 0;
    SetDepositDlg::Amounts fixAmounts_{};
    int32_t pendingTarget_ = 0;
    NumKeyPadDlg* keyPad_ = nullptr;
    std::unique_ptr<platform::RandomSource> keyPadRandom_;
};
