/*
 * Exercises the asking for, answering about and showing of cards, by posting board messages or by
 * handing a packed payload straight to a handler. The outcome is read from the request that the
 * scripted server took, the last chat line and the state of the card sprites. Names go into the
 * seat record before the message is posted, because the chat line carries them.
 */
#include "game/VamuTableBoard.h"

#include "engine/widgets/ImageButton.h"
#include "framework/frame/LookOnRequestBox.h"
#include "platform/TextCodec.h"
#include "tests/support/BoardHarness.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using testing_support::BodyWord;
using testing_support::BoardApp;
using testing_support::BoardHarness;

class VamuTableBoardCommandsTest : public BoardHarness {
protected:
    void SetUp() override { AddBoard(); }
    void Name(int seat, const std::string& name)
    {
        PlayerRecord& player = app.GetSeatPlayer(seat);
        std::memset(player.name, 0, sizeof player.name);
        // The copy is cut to the size of the field. Clearing first ends a shorter name with zeros,
        // while a name that fills the field has no terminating zero.
        std::memcpy(player.name, name.data(), std::min(name.size(), sizeof player.name));
    }
    LookOnRequestBox* FindBox()
    {
        // Ids are tried from 1 to 4999, so the box with the lowest id is returned and one with a
        // higher id would count as absent.
        for (uint32_t id = 1; id < 5000; ++id)
            if (auto* box = dynamic_cast<LookOnRequestBox*>(objects->FindById(id)))
                return box;
        return nullptr;
    }
    static std::vector<uint8_t> Words(const std::vector<int32_t>& words)
    {
        std::vector<uint8_t> bytes(words.size() * 4);
        std::memcpy(bytes.data(), words.data(), bytes.size());
        return bytes;
    }
    static std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }
    std::string LastChat() { return chatLines.empty() ? std::string() : platform::GbkToUtf8(chatLines.back()); }
};

TEST_F(VamuTableBoardCommandsTest, ALookerOnAsksAndTheNameArrivesAsItsCharacters)
{
    table.Start(app.Client(), u8"on 229550 reply 10\n");
    app.SetLookOn(1);
    Name(0, "<e=l>x<>#r");
    BoardMessage(CMD_ASK_CARD_VIEW);
    const gameserver::RequestEntry ask = table.Request(229550);
    EXPECT_EQ(ask.body.size(), 32u);
    const std::string colour = std::to_string(app.GetSkinColour(SKIN_PLAYER_VIEW_TEXT));
    // A # goes before each <, > and # of the name, so <e=l>x<>#r becomes #<e=l#>x#<#>##r and is
    // shown as text instead of being read as a tag like the <c=...> in front.
    EXPECT_EQ(LastChat(), " <c=" + colour + U8(u8">请求#<e=l#>x#<#>##r给我看牌\r\n"));
}

TEST_F(VamuTableBoardCommandsTest, ARequestOpensTheBoxUnlessRefusedAndTheAnswerIsSentAndEchoed)
{
    table.Start(app.Client(), u8"on 229560 reply 10\n");
    const int32_t asker = BoardApp::kFirstUserId + 1;
    app.RejectKanPaiAsk = 1;
    const std::vector<uint8_t> request = Words({asker, 0, 0});
    board->OnCardViewRequest(request.data(), request.size());
    EXPECT_EQ(FindBox(), nullptr);
    // An asker who is no known player opens nothing either.
    app.RejectKanPaiAsk = 0;
    const std::vector<uint8_t> stranger = Words({777, 0, 0});
    board->OnCardViewRequest(stranger.data(), stranger.size());
    EXPECT_EQ(FindBox(), nullptr);
    board->OnCardViewRequest(request.data(), request.size());
    ASSERT_NE(FindBox(), nullptr);

    Name(1, "#a<b>");
    // The first parameter is the asker's user id and the second the answer; they leave as the
    // words at offsets 32 and 36.
    BoardMessage(MSG_BOARD_CARD_VIEW_ANSWER, static_cast<uintptr_t>(asker), 1);
    const gameserver::RequestEntry answer = table.Request(229560);
    EXPECT_EQ(BodyWord(answer, 32), asker);
    EXPECT_EQ(BodyWord(answer, 36), 1);
    EXPECT_EQ(LastChat(), U8(u8" <c=2906200>P0允许##a#<b#>看牌 \r\n"));
    BoardMessage(MSG_BOARD_CARD_VIEW_ANSWER, static_cast<uintptr_t>(asker), 0);
    EXPECT_EQ(LastChat(), U8(u8" <c=2906200>P0禁止##a#<b#>看牌 \r\n"));
}

TEST_F(VamuTableBoardCommandsTest, ShownCardsStayInsideTheSeatsAndThePayload)
{
    LayOutDeal(SeededDeal(3));
    auto faceUpOf = [&](int seat) {
        std::vector<int> ids;
        for (VamuCardSprite* card : board->cards)
            if (card != nullptr && card->state == CARD_IN_HAND && card->owner == seat && card->faceUp)
                ids.push_back(card->cardId);
        return ids;
    };
    struct Case {
        // Word 1 is the seat, word 2 the count, and the card ids start at word 3.
        std::vector<int32_t> words;
        int seat;
        std::vector<int> shown;
    };
    const Case cases[] = {
        {{0, 7, 3, 10, 11, 12}, 1, {}},              // seat 7: nothing changes
        {{0, -1, 3, 10, 11, 12}, 1, {}},
        {{0, 1, 200, 10, 11, 12}, 1, {10, 11, 12}},  // the count is cut to the ids present
        {{0, 2, 2, 500, 20}, 2, {-1, 20}},           // an id that is no card shows a back
    };
    // The cases share one deal. Those with a seat outside the table come first, while seat 1 still
    // has no card face up.
    for (const Case& c : cases) {
        const std::vector<uint8_t> bytes = Words(c.words);
        board->OnShowCards(bytes.data(), bytes.size());
        std::vector<int> shown = faceUpOf(c.seat);
        std::sort(shown.begin(), shown.end());
        EXPECT_EQ(shown, c.shown) << c.words[1];
    }
    app.SetLookOn(1);
    board->askCardViewButton->Show();
    // Seat 0 is the seat being looked on from, so once its cards are shown there is nothing left
    // to ask for.
    const std::vector<uint8_t> own = Words({0, 0, 1, 5});
    board->OnShowCards(own.data(), own.size());
    EXPECT_FALSE(board->askCardViewButton->IsShown());
}

}  // namespace
