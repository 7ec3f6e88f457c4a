#pragma once
// "保险箱": the safe box's balance, the buttons to the two transfer dialogs (which it
// owns, creates on first use and keeps) and the pay-page advert.

#include "framework/frame/DepositPanel.h"

#include <cstdint>

class PictureObject;
class SaveDepositDlg;
class TakeDepositDlg;

constexpr uint32_t EV_SAFEBOX_TAKE = 80000002;
constexpr uint32_t EV_SAFEBOX_SAVE = 80000003;
constexpr uint32_t EV_SAFEBOX_CLOSE = 80000004;
constexpr uint32_t EV_SAFEBOX_REFRESH = 80000005;

class SafeBoxDlg : public DepositPanel {
public:
    static constexpr const char* kName = "SafeBoxDlg";
    static constexpr const char* kAdvertPicture = "保险箱广告";
    static constexpr const char* kFramePicture = "保险箱框线";
    static constexpr const char* kButtonPicture = "保险箱按钮";
    static constexpr double kSaveDepth = 89970;
    static constexpr double kTakeDepth = 89960;

    using DepositPanel::DepositPanel;
    ~SafeBoxDlg() override = default;

    int OnMessage(EngineMessage& message) override;

    // Attach the dialog first; it stays hidden.
    virtual void Create(int32_t balance);
    // The whole client area.
    CanvasObject* CreateContentCanvas() override;
    virtual void DrawContent();
    virtual void CreateButtons();
    virtual void OpenSaveDialog();
    virtual void OpenTakeDialog();
    // Asks the server (200040); a new balance is stored and drawn.
    virtual void RefreshBalance();

    // A negative balance is ignored.
    void SetBalance(int32_t balance);
    int32_t GetBalance() const { return balance_; }
    // The transfer dialogs that are shown go back to the screen's centre.
    void CentreDialogs();
    SaveDepositDlg* GetSaveDialog() const { return saveDlg_; }
    TakeDepositDlg* GetTakeDialog() const { return takeDlg_; }
    PictureObject* GetAdvert() const { return advert_; }

private:
    void OpenPayPage();

    int32_t balance_ = 0;
    int width_ = 366;
    int height_ = 235;
    SaveDepositDlg* saveDlg_ = nullptr;
    TakeDepositDlg* takeDlg_ = nullptr;
    PictureObject* advert_ = nullptr;
};
