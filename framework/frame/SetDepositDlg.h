#pragma once
// "快速设银": the six quick-set amounts of the input bar, edited in six boxes and kept in
// the user's data file (section "FIXDEPOSIT", keys "Fix0" to "Fix5").

#include "framework/frame/DepositPanel.h"

#include <array>
#include <cstdint>
#include <string>

class GameInputBox;

constexpr uint32_t EV_SETDEPOSIT_OK = 80000019;
constexpr uint32_t EV_SETDEPOSIT_CANCEL = 80000020;

class SetDepositDlg : public DepositPanel {
public:
    static constexpr const char* kName = "SetDepositDlg";
    static constexpr const char* kSection = "FIXDEPOSIT";
    static constexpr int kWidth = 260;
    static constexpr int kHeight = 270;
    static constexpr int kCount = 6;
    static constexpr int kBoxWidth = 90;
    static constexpr int kBoxChars = 8;
    static constexpr size_t kValueBytes = 32;
    using Amounts = std::array<int32_t, kCount>;
    static constexpr Amounts kDefaults = {100, 200, 500, 1000, 10000, 30000};

    using DepositPanel::DepositPanel;
    ~SetDepositDlg() override = default;

    int OnMessage(EngineMessage& message) override;

    // Attach the dialog first; it stays hidden.
    virtual void Create();
    virtual void DrawText();
    virtual void CreateInputs();
    virtual void CreateButtons();
    // Each box's number is stored and written to the user's data file; then it closes.
    virtual void OnOk();

    // The boxes show the amounts as "%d".
    void SetAmounts(const Amounts& amounts);
    const Amounts& GetAmounts() const { return amounts_; }
    GameInputBox* GetInput(int index) const { return index >= 0 && index < kCount ? inputs_[index] : nullptr; }

    // The six amounts of the data file; all six defaults when "Fix5" reads empty.
    static Amounts ReadAmounts(const std::string& userDataPath);

private:
    Amounts amounts_{};
    GameInputBox* inputs_[kCount] = {};
};
