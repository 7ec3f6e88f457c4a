/*
 * Checks the on-screen number pad that turns a password and a challenge into an answer. The tests
 * press keys by sending the pad messages with a key index, and the pad types the digit that its
 * shuffled label shows at that index. OK checks the length, computes the answer, wipes the typed
 * digits and closes the pad; GetAnswer then hands the answer over one time. Each pad owns a random
 * source with a fixed seed, so the layouts are the same in each run.
 */
#include "framework/frame/NumKeyPadDlg.h"

#include "engine/widgets/ImageButton.h"
#include "framework/frame/GameInputBox.h"
#include "tests/framework/frame/SafeBoxFixture.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace safe_box_test {
namespace {

class NumKeyPadTest : public SafeBoxTest {
protected:
    NumKeyPadDlg* NewPad(int32_t challenge, int32_t mode, uint64_t seed = 7)
    {
        auto* pad = new NumKeyPadDlg(app, std::make_unique<platform::RandomSource>(seed));
        actor->AddObject(pad);
        pad->Create(challenge);
        // The mode decides who learns of the answer; in the quick-set mode the input bar is told
        // by a message.
        pad->SetMode(mode);
        return pad;
    }
    // Types the digits by pressing the keys that carry their labels.
    static void Type(NumKeyPadDlg* pad, const char* digits)
    {
        // Looks the key up anew for each character, since its place depends on the current layout.
        // Labels are unique, so the first match is enough; a character that is not a digit presses
        // nothing.
        for (const char* p = digits; *p; ++p)
            for (int key = 0; key < NumKeyPadDlg::kDigitKeys; ++key)
                if (pad->GetDigit(key) == *p - '0') {
                    EngineMessage press(pad->GetId(), EV_KEYPAD_DIGIT, static_cast<uintptr_t>(key), 0);
                    pad->OnMessage(press);
                    break;
                }
    }
    static std::array<int, 10> Layout(NumKeyPadDlg* pad)
    {
        std::array<int, 10> digits{};
        for (int key = 0; key < 10; ++key)
            digits[key] = pad->GetDigit(key);
        return digits;
    }
    static std::string Display(NumKeyPadDlg* pad)
    {
        std::unique_ptr<char[]> text = pad->GetDisplay()->GetText();
        // GetText may give no text at all, which counts as an empty display.
        return text ? text.get() : "";
    }
};

TEST_F(NumKeyPadTest, AnswerSumsGroupsAndChallengeParts)
{
    // The password is cut from the left into groups of four digits, the last one possibly shorter,
    // and the groups are added as numbers. The challenge adds its quotient and its remainder by
    // 10000. Both round toward zero, so -123456 gives -12 and -3456.
    const struct {
        const char* password;
        int32_t challenge;
        int32_t answer;
    } cases[] = {
        {"12345678", 123456789, 1234 + 5678 + 12345 + 6789},  // 26046
        {"123456789", 0, 1234 + 5678 + 9},                      // groups 4, 4, 1
        {"1234123412341", 0, 1234 * 3 + 1},                     // 4, 4, 4, 1
        {"1234567812345678", 0, 1234 + 5678 + 1234 + 5678},     // four groups
        {"00010002", 9999, 1 + 2 + 0 + 9999},                   // high part 0
        {"00000000", -123456, -12 - 3456},
        {"9999999999999999", 2147483647, 4 * 9999 + 214748 + 3647},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.password);
        EXPECT_EQ(NumKeyPadDlg::AnswerFor(c.password, c.challenge), c.answer);
    }
    // The same first case as one number: 6912 from the password and 19134 from the challenge.
    EXPECT_EQ(NumKeyPadDlg::AnswerFor("12345678", 123456789), 26046);

    // Through the keys: the answer goes to the take dialog, the pad closes, the buffer is zero.
    NumKeyPadDlg* pad = NewPad(123456789, NumKeyPadDlg::kModeTake);
    pad->Show();
    Type(pad, "12345678");
    EXPECT_EQ(Display(pad), "********");
    EngineMessage ok(pad->GetId(), EV_KEYPAD_OK, 0, 0);
    pad->OnMessage(ok);
    EXPECT_EQ(pad->IsShown(), 0);
    // Looks at 20 bytes, more than the 16 digits a password can have, so no typed digit is left
    // anywhere in the buffer.
    EXPECT_TRUE(std::all_of(pad->PasswordBuffer(), pad->PasswordBuffer() + 20, [](char c) { return c == 0; }));
    EXPECT_EQ(Display(pad), "");
    EXPECT_EQ(pad->GetAnswer(), 26046);
    EXPECT_EQ(pad->GetAnswer(), 0);  // handed over once
}

TEST_F(NumKeyPadTest, WrongLengthsKeepThePadOpen)
{
    // One digit below the minimum of 8 and one above the maximum of 16.
    for (const char* password : {"1234567", "12345678901234567"}) {
        SCOPED_TRACE(password);
        // Empties the record of message boxes, or the second round would still see the complaint
        // of the first.
        frame.boxes.clear();
        NumKeyPadDlg* pad = NewPad(5, NumKeyPadDlg::kModeTake);
        pad->Show();
        Type(pad, password);
        EngineMessage ok(pad->GetId(), EV_KEYPAD_OK, 0, 0);
        pad->OnMessage(ok);
        if (std::strlen(password) > 16) {
            // The 17th digit was refused: sixteen were taken and the answer goes ahead.
            EXPECT_EQ(BoxTexts(), std::vector<std::string>{});
            continue;
        }
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{"保护密码至少要有8位,不能超过16位。"});
        EXPECT_EQ(pad->IsShown(), 1);
        // The rejected digits stay in the pad, so the user can go on typing.
        EXPECT_EQ(pad->GetPasswordLength(), 7u);
    }
}

TEST_F(NumKeyPadTest, KeysFollowTheirShuffledLabels)
{
    NumKeyPadDlg* pad = NewPad(0, NumKeyPadDlg::kModeTake);
    pad->Show();
    const std::array<int, 10> first = Layout(pad);
    std::array<int, 10> sorted = first;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::array<int, 10>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    pad->Hide();
    pad->Show();
    const std::array<int, 10> second = Layout(pad);
    // Two shuffles can agree by chance, one time in 10! = 3628800; with the fixed seed the outcome
    // does not vary between runs.
    EXPECT_NE(first, second);
    // The same seed gives the same sequence of layouts.
    NumKeyPadDlg* twin = NewPad(0, NumKeyPadDlg::kModeTake);
    twin->Show();
    EXPECT_EQ(Layout(twin), first);

    // A press types the digit of the key's label, not of its position.
    const int key = static_cast<int>(std::find(second.begin(), second.end(), 7) - second.begin());
    EngineMessage press(pad->GetId(), EV_KEYPAD_DIGIT, static_cast<uintptr_t>(key), 0);
    pad->OnMessage(press);
    EXPECT_EQ(std::string(pad->PasswordBuffer()), "7");
    EngineMessage back(pad->GetId(), EV_KEYPAD_BACK, 0, 0);
    pad->OnMessage(back);
    pad->OnMessage(back);  // nothing left: nothing happens
    EXPECT_EQ(pad->GetPasswordLength(), 0u);
    // Of these 20 digits the first 16 are taken and the last four are refused.
    Type(pad, "12345678901234567890");
    EXPECT_EQ(std::string(pad->PasswordBuffer()), "1234567890123456");
    EXPECT_EQ(Display(pad), std::string(16, '*'));
    EngineMessage close(pad->GetId(), EV_KEYPAD_CLOSE, 0, 0);
    pad->OnMessage(close);
    EXPECT_EQ(pad->GetPasswordLength(), 0u);
    EXPECT_EQ(pad->IsShown(), 0);
}

TEST_F(NumKeyPadTest, ShuffleIsUniformOverPositions)
{
    // Every digit lands on every key about equally often (a biased swap would not).
    NumKeyPadDlg* pad = NewPad(0, NumKeyPadDlg::kModeTake, 12345);
    // Indexed by key first and by the digit found on it second; each round adds one to ten of the
    // hundred cells.
    int counts[10][10] = {};
    const int rounds = 4000;
    for (int r = 0; r < rounds; ++r) {
        pad->ShuffleKeys();
        for (int key = 0; key < 10; ++key)
            ++counts[key][pad->GetDigit(key)];
    }
    for (int key = 0; key < 10; ++key)
        for (int digit = 0; digit < 10; ++digit)
            EXPECT_NEAR(counts[key][digit], rounds / 10, rounds / 20) << key << " " << digit;
}

TEST_F(NumKeyPadTest, ModeOneTellsTheInputBar)
{
    NumKeyPadDlg* pad = NewPad(10000, NumKeyPadDlg::kModeQuickSet);
    pad->Show();
    Type(pad, "00000001");
    EngineMessage ok(pad->GetId(), EV_KEYPAD_OK, 0, 0);
    pad->OnMessage(ok);
    // The message only announces the answer; the value waits in the pad until GetAnswer takes it.
    EXPECT_EQ(inputBar->received, std::vector<uint32_t>{EV_QUICKSET_ANSWERED});
    // The groups 0000 and 0001 give 1, and the challenge 10000 gives 1 and 0, so the answer is 2.
    EXPECT_EQ(pad->GetAnswer(), 1 + 1 + 0);
}

}  // namespace
}  // namespace safe_box_test
