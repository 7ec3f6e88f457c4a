#pragma once
// "请输入保护密码": the protection password typed on ten digit keys whose labels are
// shuffled at each showing, "←" and "确定". The answer to the server's challenge is the
// sum of the password's four-digit groups and the challenge's two parts; the password
// lives only while it is typed and is never written anywhere.

#include "framework/frame/DepositPanel.h"
#include "platform/RandomSource.h"

#include <cstdint>
#include <memory>
#include <string>

class GameInputBox;
class ImageButton;

constexpr uint32_t EV_KEYPAD_OK = 80000015;
constexpr uint32_t EV_KEYPAD_CLOSE = 80000016;
constexpr uint32_t EV_KEYPAD_DIGIT = 80000017;
constexpr uint32_t EV_KEYPAD_BACK = 80000018;
// To the input bar: the answer is ready for its quick-set take.
constexpr uint32_t EV_QUICKSET_ANSWERED = 80000021;

class NumKeyPadDlg : public DepositPanel {
public:
    static constexpr const char* kName = "NumKeyPadDlg";
    static constexpr int kWidth = 190;
    static constexpr int kHeight = 180;
    static constexpr int kMinLength = 8;
    static constexpr int kMaxLength = 16;
    static constexpr int kKeyCount = 12;
    static constexpr int kDigitKeys = 10;
    static constexpr int kModeTake = 0;
    static constexpr int kModeQuickSet = 1;

    // The shuffle's generator, owned for this one purpose (seeded from the system unless
    // a test hands in a seeded one).
    explicit NumKeyPadDlg(CGameAppBase& app,
                          std::unique_ptr<platform::RandomSource> random = std::make_unique<platform::RandomSource>());
    ~NumKeyPadDlg() override;

    int OnMessage(EngineMessage& message) override;
    // Reshuffles the keys, then shows the pad.
    void Show() override;

    // Attach the pad first; it stays hidden.
    virtual void Create(int32_t challenge);
    virtual void CreateDisplay();
    virtual void CreateKeys();
    // A wrong length keeps the pad open with a box; else the answer is computed, handed to
    // the asker of the mode and the pad closes.
    virtual void ComputeAnswer();
    // Clears the password and hides the pad.
    void Close() override;
    virtual void PressKey(int key);
    virtual void Backspace();
    virtual void ClearPassword();
    virtual void ShuffleKeys();

    void SetChallenge(int32_t challenge) { challenge_ = challenge; }
    void SetMode(int32_t mode) { mode_ = mode; }
    // The last answer, handed over once: it is zeroed as it is taken.
    int32_t GetAnswer();

    // The answer to the challenge for a password of 8 to 16 characters: the groups of up to
    // four characters from the left (at most four, the last one taking the rest) as decimal
    // numbers, plus c / 10000 and c % 10000.
    static int32_t AnswerFor(const char* password, int32_t challenge);

    int32_t GetChallenge() const { return challenge_; }
    int32_t GetMode() const { return mode_; }
    int GetDigit(int key) const { return key >= 0 && key < kDigitKeys ? digits_[key] : -1; }
    size_t GetPasswordLength() const;
    // The password buffer as it stands (for tests of its clearing).
    const char* PasswordBuffer() const { return password_; }
    GameInputBox* GetDisplay() const { return display_; }
    ImageButton* GetKey(int key) const { return key >= 0 && key < kKeyCount ? keys_[key] : nullptr; }

private:
    void DrawDisplay();
    void LabelKey(int key, const char* text);

    int32_t mode_ = kModeTake;
    int32_t challenge_ = 0;
    int32_t answer_ = 0;
    int digits_[kDigitKeys] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    char password_[20] = {};
    ImageButton* keys_[kKeyCount] = {};
    GameInputBox* display_ = nullptr;
    std::unique_ptr<platform::RandomSource> random_;
};
