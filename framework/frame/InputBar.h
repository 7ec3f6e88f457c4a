#pragma once
// The input bar at the bottom of the side bars ("InputBar"): the chat edit on its
// background, the quick-chat button with its list of ready phrases, the send button and the
// row of chat tool buttons above them. It also carries the safe
// box behind the tool row's safe-box button: the menu of six quick-set amounts,
// "快速设银" and "保 险 箱"; quick-set silver (the surplus carried saved into the safe box,
// the shortfall taken from it, behind the protection key pad when a password is set);
// and the safe box's dialogs and key pad, which the bar owns.

#include "framework/frame/ChatInputTarget.h"
#include "framework/frame/ProtectionKeyPadHost.h"
#include "framework/frame/SetDepositDlg.h"
#include "engine/objects/Widget.h"
#include "platform/RandomSource.h"

#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <string>

class CanvasObject;
class CGameAppBase;
class EditBox;
class ImageButton;
class PopupMenu;
class GamePopupMenu;
class NumKeyPadDlg;
class SafeBoxDlg;

// What the bar's parts send to the system-bar container.
constexpr uint32_t EV_INPUTBAR_SEND_BUTTON = 80000075;
constexpr uint32_t EV_INPUTBAR_SUBMIT = 80000076;        // param: the edit's text, valid during the call
constexpr uint32_t EV_INPUTBAR_QUICK_CHAT = 80000077;
constexpr uint32_t EV_INPUTBAR_QUICK_PHRASE = 80000078;  // param: the phrase, data: the list
constexpr uint32_t EV_INPUTBAR_OPEN_SAFEBOX = 80000079;
constexpr uint32_t EV_INPUTBAR_SET_DEPOSIT = 80000080;
constexpr uint32_t EV_INPUTBAR_QUICKSET_ITEM = 80000081;
constexpr uint32_t EV_INPUTBAR_QUICKSET = 80000082;
constexpr uint32_t EV_INPUTBAR_MENU_FOCUS_LOST = 80010000;

class InputBar : public Widget, public ProtectionKeyPadHost, public ChatInputTarget {
public:
    static constexpr const char* kName = "InputBar";
    static constexpr const char* kContainer = "SubSystem";
    static constexpr const char* kBarPicture = "SystemInputBar";
    static constexpr const char* kQuickChatPicture = "btnQuickChat";
    static constexpr const char* kSendPicture = "btnSendChat";
    static constexpr const char* kInputBoxPicture = "InputBoxBkg";
    static constexpr int kToolPlaces = 20;
    static constexpr int kListWidth = 200;
    static constexpr int kListItemHeight = 20;
    static constexpr uint32_t kListBackground = 0x2E7412;
    static constexpr uint32_t kPhraseColour = 0xA40755;
    static constexpr double kListDepth = 10000;
    static constexpr const char* kSafeBoxButton = "系统栏划银按钮";
    static constexpr double kSafeBoxDepth = 89900;
    static constexpr double kKeyPadDepth = 89980;
    static constexpr double kSetDepositDepth = 89990;
    static constexpr uint32_t kBoxFlags = 48;

    explicit InputBar(CGameAppBase& app);
    ~InputBar() override;

    int OnCreate() override;
    int OnMessage(EngineMessage& message) override;

    // Places the tool row, the body, the input box, the edit and the buttons, then
    // re-centres the safe box's dialogs and the key pad that are shown.
    virtual void Layout();
    // The first empty of the 20 places, owned by the bar's body; 0 (the button stays the
    // caller's) when all are taken.
    virtual int AddToolButton(ImageButton* button);
    // Appends to the edit and activates it.
    void SetInputText(const std::string& gbkText) override;
    virtual void ClearInput();
    virtual void Submit();
    virtual void AddQuickPhrase(const std::string& gbkText);
    virtual void ToggleQuickChat();
    // The edit's line count: nonzero when it holds text.
    virtual int GetInputLineCount();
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

    EditBox* GetEdit() const { return edit_; }
    ImageButton* GetQuickChatButton() const { return quickChat_; }
    ImageButton* GetSendButton() const { return send_; }
    PopupMenu* GetQuickChatList() const { return quickList_; }
    CanvasObject* GetInputBox() const { return inputBox_; }
    ImageButton* GetToolButton(int place) const { return place >= 0 && place < kToolPlaces ? tools_[place] : nullptr; }
    SafeBoxDlg* GetSafeBox() const { return safeBox_; }
    SetDepositDlg* GetSetDepositDialog() const { return setDeposit_; }
    NumKeyPadDlg* GetKeyPad() const { return keyPad_; }
    GamePopupMenu* GetSafeBoxMenu() const { return safeBoxMenu_; }
    const SetDepositDlg::Amounts& GetFixAmounts() const { return fixAmounts_; }
    int GetSelectedIndex() const { return selectedIndex_; }
    int32_t GetPendingTarget() const { return pendingTarget_; }

private:
    void CreateChatParts();
    ImageButton* MakeButton(const char* picture, uint32_t code, uint32_t pictureFlags, double depth);
    uint32_t ContainerId();
    void CentreSafeBoxDialogs();
    int64_t CarriedSilver();
    void ShowBox(const std::string& text);
    // The safe box shown refreshes its balance.
    void RefreshShownSafeBox();
    void OnMenuFocusLost();

    CGameAppBase& app_;
    // Each list item's click message points at its phrase: a list never moves them.
    std::list<std::string> phrases_;
    std::array<ImageButton*, kToolPlaces> tools_{};
    EditBox* edit_ = nullptr;
    ImageButton* quickChat_ = nullptr;
    ImageButton* send_ = nullptr;
    PopupMenu* quickList_ = nullptr;
    CanvasObject* body_ = nullptr;
    CanvasObject* inputBox_ = nullptr;
    SafeBoxDlg* safeBox_ = nullptr;
    SetDepositDlg* setDeposit_ = nullptr;
    GamePopupMenu* safeBoxMenu_ = nullptr;
    int selectedIndex_ = 0;
    SetDepositDlg::Amounts fixAmounts_{};
    int32_t pendingTarget_ = 0;
    NumKeyPadDlg* keyPad_ = nullptr;
    std::unique_ptr<platform::RandomSource> keyPadRandom_;
};
