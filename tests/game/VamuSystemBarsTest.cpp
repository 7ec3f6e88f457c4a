/*
 * Runs the game's side bars beside a dealt board against a scripted server and checks what leaves
 * as chat. A phrase or emote is chosen through the bars or the board, travels through the client
 * to the server, and is read back from the server's transcript. Emotes are also tested for their
 * effect on the cards: the cards are faded first, and a redraw then shows itself as full alpha and
 * as dirty rectangles.
 */
#include "game/VamuSystemBars.h"

#include "engine/widgets/EditBox.h"
#include "engine/widgets/PopupMenu.h"
#include "engine/widgets/TextButton.h"
#include "framework/frame/EmotePicker.h"
#include "framework/frame/InputBar.h"
#include "game/PhraseTables.h"
#include "tests/support/BoardHarness.h"

namespace {

using testing_support::BoardHarness;
using testing_support::ScriptedTableServer;

constexpr int kSideWidth = 250;

// The game's side bars beside a dealt table board, with the generated packages and the
// game's client on the test game server.
class VamuSystemBarsTest : public BoardHarness {
protected:
    VamuSystemBarsTest()
    {
        actor->RemoveObject(subSystem, 0);  // the recording stand-in steps aside
        subSystem = nullptr;
        bars = new VamuSystemBars(app);
        bars->SetName(SystemBarContainer::kName);
        objects->AddObject(bars, nullptr);
        // Bars and board share the width without overlapping, so a redraw within the bars' area
        // does not by itself touch a card.
        bars->SetArea(EngineRect{kTableWidth - kSideWidth, 0, kTableWidth, kTableHeight});
        AddBoard(EngineRect{0, 0, kTableWidth - kSideWidth, kTableHeight});
        SeatPlates();
        LayOutDeal(SeededDeal(7));
        input = dynamic_cast<InputBar*>(bars->FindObjectByName(InputBar::kName));
        table.Start(app.Client());
        Frame();
    }
    // The chat texts (201211) the server took.
    std::vector<std::string> Chats(size_t count)
    {
        // Waits up to five seconds, since the request reaches the server at its own pace. If the
        // time runs out the test is marked as failed but goes on with the texts that did arrive.
        EXPECT_TRUE(table.server.WaitForRequest(201211, 5000, static_cast<int>(count)));
        std::vector<std::string> texts;
        // The text starts at byte 48 and ends at its zero byte; a body of 48 bytes or fewer has
        // none and is skipped.
        for (const gameserver::RequestEntry& e : table.server.Transcript())
            if (e.id == 201211 && e.body.size() > 48)
                texts.emplace_back(reinterpret_cast<const char*>(e.body.data() + 48));
        return texts;
    }
    // How many shown card objects lie under a dirty rectangle of the frame to come.
    int RedrawnCards()
    {
        int redrawn = 0;
        for (VamuCardSprite* card : board->cards) {
            if (card == nullptr || !card->IsShown())
                continue;
            const double x = card->GetX();
            const double y = card->GetY();
            // A card lying under several rectangles is counted once. The right and bottom edges do
            // not belong to a rectangle.
            for (const EngineRect& r : objects->GetDirtyRects())
                if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) {
                    ++redrawn;
                    break;
                }
        }
        return redrawn;
    }
    // Half-transparent cards: a card's redraw makes it opaque again.
    void FadeCards()
    {
        for (VamuCardSprite* card : board->cards)
            if (card != nullptr)
                card->SetAlpha(0.5);
        // Drawing a frame uses up the rectangles dirtied by the fading, so later counts come from
        // the action under test.
        Frame();
    }
    int CardsAtFullAlpha()
    {
        int n = 0;
        for (VamuCardSprite* card : board->cards)
            n += card != nullptr && card->GetAlpha() == 1.0 ? 1 : 0;
        return n;
    }
    // The first emote of the picker, left-pressed.
    void PressFirstEmote()
    {
        auto* box = dynamic_cast<ChatBox*>(bars->FindObjectByName(ChatBox::kName));
        ASSERT_NE(box, nullptr);
        box->ToggleEmotePicker();
        ASSERT_NE(box->GetPicker(), nullptr);
        // The opening of the picker is drawn first. No frame follows the pick, so its dirty
        // rectangles are still there to be counted.
        Frame();
        box->GetPicker()->PickEntry(5, 5);
    }

    VamuSystemBars* bars = nullptr;
    InputBar* input = nullptr;
    ScriptedTableServer table;
};

TEST_F(VamuSystemBarsTest, QuickChatListOffersTheNinePhrasesAndAClickSendsOne)
{
    ASSERT_NE(input, nullptr);
    PopupMenu* list = input->GetQuickChatList();
    ASSERT_NE(list, nullptr);
    for (size_t i = 0; i < QuickChatPhrases.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(list->GetItem(static_cast<int>(i)), nullptr);
        EXPECT_EQ(list->GetItem(static_cast<int>(i))->GetText(), QuickChatPhrases[i]);
    }
    EXPECT_EQ(list->GetItem(static_cast<int>(QuickChatPhrases.size())), nullptr);

    input->ToggleQuickChat();
    ASSERT_EQ(list->IsShown(), 1);
    // Item 6 must send phrase 6: the list and the table share one order, counted from zero.
    list->GetItem(6)->OnClick();
    Frame();
    EXPECT_EQ(Chats(1), (std::vector<std::string>{std::string(QuickChatPhrases[6])}));
    EXPECT_EQ(list->IsShown(), 0);
}

TEST_F(VamuSystemBarsTest, AnEmoteIntoAnEmptyEditGoesOutAndRedrawsNoCard)
{
    ASSERT_NE(input, nullptr);
    FadeCards();
    PressFirstEmote();
    EXPECT_EQ(RedrawnCards(), 0);
    EXPECT_EQ(CardsAtFullAlpha(), 0);
    const std::vector<std::string> chats = Chats(1);
    ASSERT_EQ(chats.size(), 1u);
    EXPECT_EQ(chats[0].rfind('#', 0), 0u) << chats[0];
    EXPECT_EQ(input->GetInputLineCount(), 0);
}

TEST_F(VamuSystemBarsTest, AnEmoteAfterTypedTextJoinsTheEditAndRedrawsEveryCard)
{
    ASSERT_NE(input, nullptr);
    input->SetInputText("hi");
    Frame();
    FadeCards();
    PressFirstEmote();
    // Every card went through its redraw, which sets it opaque; those in view are dirty.
    EXPECT_EQ(CardsAtFullAlpha(), VamuSystemBars::kCardSprites);
    // This is a lower bound, because hidden cards and cards outside the rectangles are not
    // counted, while the alpha check above covers the whole set.
    EXPECT_GE(RedrawnCards(), 27);
    const std::string text = input->GetEdit()->GetText().get();
    EXPECT_EQ(text.rfind("hi#", 0), 0u) << text;
    EXPECT_EQ(table.Count(201211), 0u);
}

TEST_F(VamuSystemBarsTest, AVoicePhraseChosenOnTheBoardGoesOutAsChat)
{
    // The 4 is the index of the chosen phrase in the table of voiced phrases, counted from zero.
    EngineMessage chosen(board->GetId(), MSG_BOARD_VOICE_PHRASE, 4, 0);
    board->OnMessage(chosen);
    EXPECT_EQ(Chats(1), (std::vector<std::string>{std::string(VoicedPhrases[4])}));
}

}  // namespace
