#include "game/VamuTableBoard.h"

#include "engine/objects/InputModule.h"
#include "engine/widgets/ImageButton.h"
#include "framework/frame/InputBar.h"
#include "game/PhraseTables.h"
#include "game/VoicePhraseBox.h"
#include "tests/support/BoardHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testing_support::BoardHarness;

// The voice button's popup on the whole board; the system-bar container keeps the chat
// texts it is asked to send.
class VamuTableBoardVoiceTest : public BoardHarness {
protected:
    VamuTableBoardVoiceTest()
    {
        AddBoard();
        SeatPlates();
        subSystem->onMessage = [this](EngineMessage& message) {
            if (message.code == EV_INPUTBAR_SUBMIT && message.param != 0)
                sent.emplace_back(reinterpret_cast<const char*>(message.param));
        };
    }
    // The popup's close button: the image button that sends the board its close message.
    ImageButton* CloseButton()
    {
        for (uint32_t id = 1; id < 5000; ++id)
            if (auto* button = dynamic_cast<ImageButton*>(objects->FindById(id)))
                if (button->GetClickMessage().code == MSG_BOARD_VOICE_CLOSE)
                    return button;
        return nullptr;
    }
    void Click(int x, int y)
    {
        input->OnMouseMove(x, y, 0);
        Frame();
        input->OnLButtonDown(x, y, 0);
        Frame();
        input->OnLButtonUp(x, y, 0);
        Frame();
    }
    void Run(int milliseconds)
    {
        for (int t = 0; t < milliseconds; t += 50)
            Frame(50);
    }

    std::vector<std::string> sent;
};

TEST_F(VamuTableBoardVoiceTest, TheVoiceButtonOpensTheTwentyPhrasesAboveItAndClosesThem)
{
    EXPECT_EQ(board->voicePopup, nullptr);
    BoardMessage(MSG_BOARD_VOICE);
    VoicePhraseBox* popup = board->voicePopup;
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->IsShown());
    EXPECT_EQ(input->GetInputTarget(), popup->GetId());
    // Twenty entries, each the phrase behind two blanks; none past them.
    for (size_t i = 0; i < VoicedPhrases.size(); ++i) {
        MenuItem* item = popup->GetItem(static_cast<int>(i));
        ASSERT_NE(item, nullptr) << i;
        EXPECT_EQ(popup->FindItem(("  " + std::string(VoicedPhrases[i])).c_str()), item) << i;
        EXPECT_EQ(item->GetClickMessage().code, MSG_BOARD_VOICE_PHRASE);
        EXPECT_EQ(item->GetClickMessage().param, i);
    }
    EXPECT_EQ(popup->GetItem(20), nullptr);
    // The balloon stands on the voice button, right edges in line, above the table.
    EXPECT_DOUBLE_EQ(popup->GetWidth(), 200);
    EXPECT_DOUBLE_EQ(popup->GetHeight(), 20 * 20 + 62);
    EXPECT_DOUBLE_EQ(popup->GetBottom(), board->voiceButton->GetTop());
    EXPECT_DOUBLE_EQ(popup->GetRight(), board->voiceButton->GetRight());
    EXPECT_GE(popup->GetDepth(), 10000);
    // The close button in the top right corner, just above the balloon.
    ImageButton* close = CloseButton();
    ASSERT_NE(close, nullptr);
    EXPECT_DOUBLE_EQ(close->GetX(), popup->GetRight() - 26);
    EXPECT_DOUBLE_EQ(close->GetY(), popup->GetTop() + 30);
    EXPECT_GT(close->GetDepth(), popup->GetDepth());
    EXPECT_TRUE(close->IsShown());

    // The button toggles; the same popup comes back.
    BoardMessage(MSG_BOARD_VOICE);
    EXPECT_FALSE(popup->IsShown());
    EXPECT_FALSE(close->IsShown());
    BoardMessage(MSG_BOARD_VOICE);
    EXPECT_EQ(board->voicePopup, popup);
    EXPECT_TRUE(popup->IsShown());
    // A click on the close button hides it.
    Click(static_cast<int>(close->GetX()), static_cast<int>(close->GetY()));
    EXPECT_FALSE(popup->IsShown());
    EXPECT_TRUE(sent.empty());
}

TEST_F(VamuTableBoardVoiceTest, AChosenPhraseIsSentAtMostOnceInOneAndAHalfSeconds)
{
    BoardMessage(MSG_BOARD_VOICE);
    VoicePhraseBox* popup = board->voicePopup;
    ASSERT_NE(popup, nullptr);
    // A click on the third entry sends its phrase.
    MenuItem* third = popup->GetItem(2);
    ASSERT_NE(third, nullptr);
    Click(static_cast<int>(third->GetX()), static_cast<int>(third->GetY()));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], std::string(VoicedPhrases[2]));
    // Within 1.5 s nothing more goes; after it the next phrase does.
    BoardMessage(MSG_BOARD_VOICE_PHRASE, 5);
    Run(1400);
    BoardMessage(MSG_BOARD_VOICE_PHRASE, 6);
    EXPECT_EQ(sent.size(), 1u);
    Run(150);
    BoardMessage(MSG_BOARD_VOICE_PHRASE, 19);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1], std::string(VoicedPhrases[19]));
    // An index outside the table sends nothing and takes no lock.
    Run(1600);
    BoardMessage(MSG_BOARD_VOICE_PHRASE, 20);
    BoardMessage(MSG_BOARD_VOICE_PHRASE, static_cast<uintptr_t>(-1));
    EXPECT_EQ(board->voiceLock, 0);
    BoardMessage(MSG_BOARD_VOICE_PHRASE, 0);
    EXPECT_EQ(sent.size(), 3u);
}

TEST_F(VamuTableBoardVoiceTest, TheBalloonFollowsADragOfItsRim)
{
    BoardMessage(MSG_BOARD_VOICE);
    VoicePhraseBox* popup = board->voicePopup;
    ASSERT_NE(popup, nullptr);
    MenuItem* first = popup->GetItem(0);
    ImageButton* close = CloseButton();
    ASSERT_NE(close, nullptr);
    const double x = popup->GetX(), y = popup->GetY();
    const double itemX = first->GetX(), closeY = close->GetY();
    // A press on the balloon's top, away from the entries and the close button.
    const int px = static_cast<int>(popup->GetLeft()) + 40;
    const int py = static_cast<int>(popup->GetTop()) + 15;
    input->OnMouseMove(px, py, 0);
    Frame();
    input->OnLButtonDown(px, py, 0);
    Frame();
    input->OnMouseMove(px - 30, py - 20, 1);
    Frame();
    input->OnLButtonUp(px - 30, py - 20, 0);
    Frame();
    EXPECT_DOUBLE_EQ(popup->GetX(), x - 30);
    EXPECT_DOUBLE_EQ(popup->GetY(), y - 20);
    EXPECT_DOUBLE_EQ(first->GetX(), itemX - 30);
    EXPECT_DOUBLE_EQ(close->GetY(), closeY - 20);
    EXPECT_TRUE(sent.empty());
}

}  // namespace
