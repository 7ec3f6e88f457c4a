#pragma once
// "划拨到游戏": an amount from the safe box into the game. The protection query (200043)
// decides: no password set (60000) takes at once; a challenge (10) goes to the input
// bar's key pad, whose answer comes back with EV_TAKE_ANSWERED; the take is 200041.

#include "framework/frame/DepositTransferDlg.h"

#include <cstdint>
#include <string>

class ProtectionKeyPadHost;

constexpr uint32_t EV_TAKE_OK = 80000010;
constexpr uint32_t EV_TAKE_CANCEL = 80000011;
constexpr uint32_t EV_TAKE_ANSWERED = 80000012;

class TakeDepositDlg : public DepositTransferDlg {
public:
    static constexpr const char* kName = "TakeDepositDlg";
    static constexpr const char* kHistoryKey = "Take";
    static constexpr const char* kInputBarName = "InputBar";
    static constexpr int32_t kCodeNoProtection = 60000;

    using DepositTransferDlg::DepositTransferDlg;
    ~TakeDepositDlg() override = default;

    int OnMessage(EngineMessage& message) override;

    // Attach the dialog first; it stays hidden. `target`: the game the silver goes to.
    virtual void Create(const std::string& target);
    virtual void DrawText();
    virtual void CreateButtons();
    virtual void OnOk();
    virtual void DoTake();

private:
    // The input bar when it offers the key pad.
    ProtectionKeyPadHost* KeyPadHost();
};
