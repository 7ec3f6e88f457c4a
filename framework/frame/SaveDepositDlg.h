#pragma once
// "存入保险箱": an amount from the game into the safe box (request 200042), after a
// confirmation box; a success refreshes the safe box's balance and enters the history.

#include "framework/frame/DepositTransferDlg.h"

#include <cstdint>
#include <string>

constexpr uint32_t EV_DEPOSIT_SUCCESS_OK = 80000006;
constexpr uint32_t EV_SAVE_OK = 80000007;
constexpr uint32_t EV_SAVE_CANCEL = 80000008;
constexpr uint32_t EV_SAVE_CONFIRMED = 80000009;

class SaveDepositDlg : public DepositTransferDlg {
public:
    static constexpr const char* kName = "SaveDepositDlg";
    static constexpr const char* kHistoryKey = "Save";
    static constexpr uint32_t kConfirmFlags = 0x35;

    using DepositTransferDlg::DepositTransferDlg;
    ~SaveDepositDlg() override = default;

    int OnMessage(EngineMessage& message) override;

    // Attach the dialog first; it stays hidden. `source`: the game the silver leaves.
    virtual void Create(const std::string& source);
    virtual void DrawText();
    virtual void CreateButtons();
    virtual void OnOk();
    virtual void DoSave();
};
