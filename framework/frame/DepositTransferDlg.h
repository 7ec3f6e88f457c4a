#pragma once
// What the two transfer dialogs share: the last amount, the game title they move to or
// from, the amount box (100 pixels, 8 characters) whose drop list holds the amount
// history, and the history in the game ini.

#include "framework/frame/DepositHistory.h"
#include "framework/frame/DepositPanel.h"

#include <cstdint>
#include <string>

class GameComboBox;
class CGameClient;

class DepositTransferDlg : public DepositPanel {
public:
    static constexpr int kWidth = 260;
    static constexpr int kHeight = 190;
    static constexpr int kAmountBoxWidth = 100;
    static constexpr int kAmountBoxChars = 8;
    static constexpr int kNameFontSize = 20;
    static constexpr int kTextFontSize = 12;

    using DepositPanel::DepositPanel;
    ~DepositTransferDlg() override = default;

    // The box centred at (x, y) of the content canvas, filled from the history.
    virtual void CreateAmountBox(int x, int y);
    // Centred on the screen, shown, the amount box focused.
    virtual void Open();

    int32_t GetAmount() const { return amount_; }
    const std::string& GetTargetName() const { return name_; }
    GameComboBox* GetAmountBox() const { return amountBox_; }
    const DepositHistory& GetHistory() const { return history_; }

protected:
    // The panel and its content canvas; false when the skin could not be made.
    bool CreateTransferPanel(const char* name, const char* caption, const std::string& target,
                             const char* historyKey);
    // "确定" and "取消" at seven eighths of the client height, and the close button.
    void CreateTransferButtons(uint32_t okCode, uint32_t cancelCode);
    // The box's text as a decimal number.
    int32_t ReadAmount();
    void SetAmountText(int32_t amount);
    // After a transfer: a new amount goes into the history and the drop list.
    void AddToHistory(int32_t amount);
    // The content canvas's top-left corner in scene coordinates.
    double ContentLeft();
    double ContentTop();
    CGameClient* Client();

    int32_t amount_ = 0;
    std::string name_;
    GameComboBox* amountBox_ = nullptr;
    DepositHistory history_;
};
