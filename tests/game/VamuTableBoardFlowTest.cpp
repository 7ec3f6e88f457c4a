/*
 * Takes the board through a game in simulated time: entering, the ready request, the deal
 * animation, turns, time-outs, auto-play and rebuilding from a snapshot. A test fills the table's
 * records first, then posts a message or calls a handler, and steps frames so that the timed
 * events fire. The outcome is read from the widgets, the table state and the requests that a
 * scripted server took.
 */
#include "game/VamuTableBoard.h"

#include "engine/objects/PictureObject.h"
#include "engine/widgets/ImageButton.h"
#include "engine/widgets/NumberText.h"
#include "framework/app/RoomRecord.h"
#include "game/GameDataHeader.h"
#include "platform/TextCodec.h"
#include "tests/support/BoardHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testing_support::BoardApp;
using testing_support::BodyWord;
using testing_support::BoardHarness;

class VamuTableBoardFlowTest : public BoardHarness {
protected:
    void SetUp() override { AddBoard(); }
    // Engine frames of 20 ms until the time has passed.
    void Advance(int milliseconds)
    {
        // The time is rounded up to whole frames: 790 ms runs 40 frames, which is 800 ms.
        for (int t = 0; t < milliseconds; t += 20)
            Frame(20);
    }
    // Play is on and it is the own seat's turn, with the clock at `seconds`.
    void OwnTurn(int lastSeat, const CardCombo& last, int seconds = 20)
    {
        // The status, the last play, the seat and the clock must be in place before OnTurn, which
        // chooses the buttons from them.
        app.TableState().SetTableStatus(kStatusPlaying);
        SetLastPlay(lastSeat, last);
        board->SetTurn(app.GetSeat(), seconds);
        board->OnTurn();
    }
    // The game messages of the data channel with the sub-code that the server took, once
    // it took `expected` of them (they are sent without waiting).
    size_t GameData(int32_t subCode, int expected = 1)
    {
        // The wait knows only the request id, so expected counts game data messages of any
        // sub-code. The sub-code is sorted out afterwards from the word at offset 8.
        table.server.WaitForRequest(kRequestGameData, 2000, expected);
        size_t n = 0;
        for (const gameserver::RequestEntry& entry : table.server.Transcript())
            n += entry.id == kRequestGameData && BodyWord(entry, 8) == subCode ? 1 : 0;
        return n;
    }
    static std::vector<uint8_t> Words(const std::vector<int32_t>& words)
    {
        std::vector<uint8_t> bytes(words.size() * 4);
        std::memcpy(bytes.data(), words.data(), bytes.size());
        return bytes;
    }
};

TEST_F(VamuTableBoardFlowTest, EnteringBindsTheSeatsAndChoosesWaitingOrTheStartButton)
{
    struct Case {
        int32_t configs;
        int lookOn;
        bool waiting, start;
    };
    // A player in a plain room gets the start button, bit 1 of the room replaces it with the
    // waiting picture, and a looker-on gets neither.
    const Case cases[] = {
        {0, 0, false, true}, {kRoomConfigBit1, 0, true, false}, {0, 1, false, false}};
    for (const Case& c : cases) {
        // Both are hidden before each case, so that what is shown comes from this entry and not
        // from the one before.
        board->HideWaiting();
        board->startButton->Hide();
        app.SetRoomConfigs(c.configs);
        app.SetLookOn(c.lookOn);
        BoardMessage(MSG_BOARD_ENTER_GAME_OK);
        for (int seat = 0; seat < 4; ++seat)
            EXPECT_EQ(board->PlateOfSeat(seat)->seat, seat);
        EXPECT_EQ(board->waitPicture != nullptr && board->waitPicture->IsShown(), c.waiting) << c.configs;
        EXPECT_EQ(board->startButton->IsShown(), c.start) << c.configs;
    }
    // Leaving clears the plate, the ready mark and the lead-side marks.
    app.TableState().GetTableInfo().base.seatState[1] |= CVamuTableState::kReadyBit;
    ASSERT_TRUE(app.TableState().IsSeatReady(1));
    // Seats two apart are partners, so a lead by seat 1 also marks seat 3. That is why the mark of
    // seat 3 must go when seat 1 leaves.
    DealHead().leadSeat = 1;
    board->MarkLeadSide();
    ASSERT_EQ(board->PlateOfSeat(3)->sideMark, 1);
    // The message carries the address of this record, so it has to stay alive until the call
    // returns.
    PlayerRecord leaving = app.GetSeatRecord(1);
    leaving.seat = 1;
    BoardMessage(MSG_BOARD_PLAYER_LEFT, 0, reinterpret_cast<uintptr_t>(&leaving));
    EXPECT_EQ(board->PlateOfSeat(1)->seat, -1);
    EXPECT_FALSE(app.TableState().IsSeatReady(1));
    EXPECT_EQ(board->PlateOfSeat(3)->sideMark, 0);
}

TEST_F(VamuTableBoardFlowTest, StartSendsTheReadyRequestOfTheRoom)
{
    // The script answers 201160 with 10 and 201165 with 210541, which the board takes as the
    // refusal.
    table.Start(app.Client(), u8"on 201160 reply 10\non 201165 reply 210541\n");
    board->ShowStartButton();
    BoardMessage(MSG_BOARD_START_GAME);
    EXPECT_FALSE(board->startButton->IsShown());
    EXPECT_EQ(table.Request(201160).id, 201160);
    // Rooms with bits 6 and 7 ask with the silver check; its refusal brings the button back.
    app.SetRoomConfigs(kRoomConfigBit6 | kRoomConfigBit7);
    BoardMessage(MSG_BOARD_START_GAME);
    EXPECT_EQ(table.Request(201165).id, 201165);
    EXPECT_TRUE(board->startButton->IsShown());
    // Nothing while a deal runs.
    app.TableState().SetTableStatus(kStatusPlaying);
    BoardMessage(MSG_BOARD_START_GAME);
    EXPECT_FALSE(board->startButton->IsShown());
    // The press during play hides the button but sends nothing, so the count is still the one from
    // the press before.
    EXPECT_EQ(table.Count(201165), 1u);
}

TEST_F(VamuTableBoardFlowTest, TheDealAnimationHandsOutTheRoundsThenPlayBegins)
{
    SeededRecords records = SeededTable(11, 0);
    StoreDealStart(records.dealStart);
    DealHead().boutNumber = 1;
    DealHead().turnedCard = 40;
    DealHead().turnedCardSeat = 2;
    DealHead().leadSeat = 1;
    DealHead().turnSeat = 0;
    DealHead().turnSeconds = 20;
    DealHead().showPartner = 1;
    // With showPartner set, the deal also carries the ids of seat 2, which the animation then lays
    // face up.
    for (int r = 0; r < kHandSize; ++r)
        DealHead().partnerHand[r] = records.hands.hands[2][static_cast<size_t>(r)];
    // The copy is taken before the deal starts, so the expected ids cannot shift with anything the
    // board does to the stored record.
    const DealStartRecord head = DealHead();
    // The handler gets no payload here; the deal comes from the record stored above.
    board->OnDealStart(nullptr, 0);
    EXPECT_EQ(board->dealing, 1);
    EXPECT_EQ(board->turnedCard->state, CARD_IN_PILE);
    // Position 54 is 4 * 13 + 2, the card that seat 2 gets in round 13 counted from 0.
    EXPECT_EQ(board->turnedCard->position, 54);
    // A round takes 60 ms. After 800 ms rounds 0 to 12 are out, and round 13 with the turned card
    // follows at 840 ms, inside the next step.
    Advance(60 * 13 + 10);
    EXPECT_EQ(board->turnedCard->state, CARD_IN_PILE);
    Advance(60);
    EXPECT_EQ(board->turnedCard->state, CARD_IN_TRICK);
    EXPECT_EQ(board->turnedCard->owner, 2);
    EXPECT_TRUE(ChatHas(u8"摸到翻牌<z=牌角,40>"));
    // This brings the total to 1700 ms, past the 27 rounds that end at 1620 ms.
    Advance(60 * 14);
    EXPECT_EQ(board->dealing, 0);
    for (int r = 0; r < kHandSize; ++r)
        for (int seat = 0; seat < 4; ++seat) {
            // Cards go out one per seat and round, so index 4 * r + seat is what the seat got in
            // round r.
            VamuCardSprite* card = board->cards[static_cast<size_t>(4 * r + seat)];
            ASSERT_EQ(card->owner, seat) << r;
            EXPECT_EQ(card->state, CARD_IN_HAND);
            // Only the own seat and the partner have known ids; seats 1 and 3 hold cards with id
            // -1, face down.
            const int expected = seat == 0 ? head.hand[r] : (seat == 2 ? head.partnerHand[r] : -1);
            EXPECT_EQ(card->cardId, expected) << r << " " << seat;
            EXPECT_EQ(card->faceUp, seat % 2 == 0 ? 1 : 0);
        }
    // The own hand is arranged: positions 0..26, highest first.
    std::vector<int> positions;
    // The positions are sorted because the hand need not come in display order; the check is that
    // each of 0 to 26 is used once.
    for (VamuCardSprite* card : board->OwnHand())
        positions.push_back(card->position);
    std::sort(positions.begin(), positions.end());
    for (int k = 0; k < kHandSize; ++k)
        EXPECT_EQ(positions[static_cast<size_t>(k)], k);
    // The side marks are still absent at 2600 ms and present at 2800 ms, about a second after the
    // last round.
    Advance(900);
    EXPECT_EQ(board->PlateOfSeat(1)->sideMark, 0);
    Advance(200);
    EXPECT_EQ(board->PlateOfSeat(1)->sideMark, 1);
    EXPECT_EQ(board->PlateOfSeat(3)->sideMark, 1);
    EXPECT_EQ(board->PlateOfSeat(0)->sideMark, 0);
    EXPECT_EQ(board->turnedCard->state, CARD_PLAYED);
    Frame();
    EXPECT_EQ(app.TableState().GetTableStatus(), kStatusPlaying);
    EXPECT_TRUE(board->clockDigits->IsShown());
    EXPECT_EQ(app.TableState().GetTurnSeat(), 0);
    EXPECT_TRUE(board->throwButton->IsShown());
    EXPECT_TRUE(board->singlesButton->IsShown());
}

TEST_F(VamuTableBoardFlowTest, TheOwnTurnPlacesThePlayButtons)
{
    GiveOwnHand({CardOf(2, 0), CardOf(7, 1)});
    const int centre = 512;
    // A last seat of -1 with an empty reading means a free lead. There is nothing to pass on or to
    // beat, so the throw button stands alone in the centre.
    OwnTurn(-1, Reading({}));
    EXPECT_TRUE(board->throwButton->IsShown());
    EXPECT_FALSE(board->passButton->IsShown());
    EXPECT_FALSE(board->hintButton->IsShown());
    EXPECT_EQ(board->throwButton->GetX(), centre);
    EXPECT_FALSE(board->passNotice->IsShown());
    // Answering an ace with nothing above it: the three buttons and the pass notice.
    OwnTurn(1, Reading({CardOf(13, 2)}));
    EXPECT_TRUE(board->passButton->IsShown());
    EXPECT_TRUE(board->hintButton->IsShown());
    // The buttons stand 80 apart around the centre: 432, 512 and 592.
    EXPECT_EQ(board->passButton->GetX(), centre - 80);
    EXPECT_EQ(board->hintButton->GetX(), centre);
    EXPECT_EQ(board->throwButton->GetX(), centre + 80);
    EXPECT_EQ(board->passButton->GetY(), board->throwButton->GetY());
    EXPECT_TRUE(board->passNotice->IsShown());
    Advance(2000);
    EXPECT_FALSE(board->passNotice->IsShown());
}

TEST_F(VamuTableBoardFlowTest, ClockTimeoutsAndAutoPlay)
{
    table.Start(app.Client(), u8"on 221080 reply 10\non 223000 reply 10\n");
    // The clock: one step a second, the time-out at 0 once, then the idle rule.
    GiveOwnHand({CardOf(2, 0), CardOf(3, 1), CardOf(4, 2), CardOf(5, 3), CardOf(6, 0)});
    // The repetition has to be running before the turn sets its seconds, or nothing would count
    // them down.
    board->StartClock(0);
    board->StartClockWatchdog();
    OwnTurn(-1, Reading({}), 3);
    // The first tick comes a second after the start.
    Advance(100);
    EXPECT_EQ(board->ClockValue(), 3);
    Advance(1000);
    EXPECT_EQ(board->ClockValue(), 2);
    Advance(1000);
    EXPECT_EQ(board->ClockValue(), 1);
    Advance(1000);
    EXPECT_EQ(board->ClockValue(), 0);
    // Showing 0 is not yet the time-out. That comes with the next tick, so a clock of 3 seconds
    // gives the player about four.
    EXPECT_EQ(table.Count(221080), 0u);
    Advance(1000);
    // Leading with a hand that is one straight throws the straight.
    const gameserver::RequestEntry straight = table.Request(221080);
    EXPECT_EQ(BodyWord(straight, 48), 0x4);
    // Word 60 is the number of cards thrown, and their ids begin at offset 64.
    EXPECT_EQ(BodyWord(straight, 60), 5);
    EXPECT_EQ(board->timeoutCount, 1);
    EXPECT_EQ(board->autoPlay, 0);
    // While the turn stays idle at 0, a clock stop message goes out within three seconds and then
    // one in each further ten. Auto-play is on after the first and off again after the second.
    Advance(1000 * 3);
    EXPECT_EQ(GameData(GAME_DATA_CLOCK_STOP), 1u);
    EXPECT_EQ(board->autoPlay, 1);
    Advance(1000 * 10);
    EXPECT_EQ(GameData(GAME_DATA_CLOCK_STOP, 2), 2u);
    EXPECT_EQ(board->autoPlay, 0);
    Advance(1000 * 10);
    EXPECT_EQ(GameData(GAME_DATA_CLOCK_STOP, 3), 3u);
    // Auto-play was on for part of this wait, yet the straight is still the only throw.
    EXPECT_EQ(table.Count(221080), 1u);

    // A stopped repetition starts again within two watchdog ticks.
    board->SetTurn(app.GetSeat(), 30);
    board->CancelEvent(board->clockEvent);
    Advance(3000);
    // A value below 30 shows that the clock runs again, and 26 or more that it does not run faster
    // than about once a second.
    EXPECT_LT(board->ClockValue(), 30);
    EXPECT_GE(board->ClockValue(), 26);

    // The lowest face held once is the lead: a single 3.
    GiveOwnHand({CardOf(2, 0), CardOf(4, 0), CardOf(4, 1), CardOf(4, 2), CardOf(8, 0), CardOf(8, 1)});
    OwnTurn(-1, Reading({}));
    // The time-out and the idle messages above changed both values, so they are reset to make the
    // next time-out the first.
    board->autoPlay = 0;
    board->timeoutCount = 0;
    board->OnTurnTimeout();
    // One card makes 68 bytes: 64 before the ids and 4 for the single id.
    EXPECT_EQ(table.Request(221080).body.size(), 68u);
    EXPECT_EQ(BodyWord(table.Request(221080), 64), CardOf(2, 0));
    // A manual play between does not reset the count: the second time-out turns auto-play on.
    OwnTurn(1, Reading({CardOf(3, 3)}));
    board->OnTurnTimeout();
    EXPECT_EQ(board->timeoutCount, 2);
    EXPECT_EQ(board->autoPlay, 1);
    // When there is a play to answer, the time-out passes instead of throwing.
    EXPECT_EQ(table.Count(223000), 1u);

    // Auto-play plays on the second tick of the own turn; after the partner it passes.
    struct Case {
        int lastSeat;
        int32_t request;
    };
    for (const Case& c : {Case{2, 223000}, Case{1, 221080}}) {
        GiveOwnHand({CardOf(8, 0), CardOf(8, 1), CardOf(10, 0)});
        OwnTurn(c.lastSeat, Reading({CardOf(5, 0)}), 20);
        board->autoPlay = 1;
        // Set after OwnTurn and from zero, so that the first tick only counts and the second one
        // plays.
        board->autoPlayCounter = 0;
        const size_t before = table.Count(c.request);
        Advance(1000);
        EXPECT_EQ(table.Count(c.request), before) << c.lastSeat;
        Advance(1000);
        table.Request(c.request);
        EXPECT_EQ(table.Count(c.request), before + 1) << c.lastSeat;
    }
}

TEST_F(VamuTableBoardFlowTest, ARebuiltTableShowsTheSnapshotAndTheRemainingSeconds)
{
    table.Start(app.Client(), u8"");
    SeededRecords records = SeededTable(7, 0);
    // One card of seat 1 lies on the trick.
    TableSnapshot* snapshot = reinterpret_cast<TableSnapshot*>(records.snapshot.data());
    // The pointer writes straight into the bytes of the record, so the changes reach the board
    // only through the StoreSnapshot that follows them.
    snapshot->cards[5].state = CARD_IN_TRICK;
    snapshot->header.tableStatus = kStatusPlaying;
    snapshot->header.turnSeat = 1;
    snapshot->header.turnSeconds = 30;
    struct Case {
        int elapsed, seatSeconds, shown;
    };
    // 30 seconds less 12 elapsed leaves 18. With 100 elapsed the turn time is used up and the
    // seat's own seconds count, 9 in one case and -5 raised to 0 in the other.
    for (const Case& c : {Case{12, 0, 18}, Case{100, 9, 9}, Case{100, -5, 0}}) {
        snapshot->header.turnElapsedSeconds = c.elapsed;
        // Despite its name this field is read: it holds the seconds that the seat has left after
        // its turn time.
        snapshot->seats[1].unused0 = c.seatSeconds;
        StoreSnapshot(records.snapshot);
        BoardMessage(MSG_BOARD_ENTER_GAME_RUNNING);
        EXPECT_EQ(board->ClockValue(), c.shown) << c.elapsed;
    }
    for (size_t i = 0; i < kBoardCards; ++i) {
        const CardRecord& record = snapshot->cards[i];
        VamuCardSprite* card = board->cards[i];
        EXPECT_EQ(card->owner, record.owner) << i;
        EXPECT_EQ(card->state, record.state) << i;
        EXPECT_EQ(card->cardId, record.id) << i;
        // Hands are laid out again; every other card keeps its deal index.
        if (record.state != CARD_IN_HAND) {
            EXPECT_EQ(card->position, record.position) << i;
        }
    }
    EXPECT_TRUE(board->clockDigits->IsShown());
    // One online message for each of the three entries in the loop.
    EXPECT_EQ(GameData(GAME_DATA_PLAYER_ONLINE, 3), 3u);
}

TEST_F(VamuTableBoardFlowTest, ValuesOutsideTheirRangesChangeNothing)
{
    // A turn seat of 9.
    app.TableState().SetTurnSeat(2);
    board->SetTurn(2, 15);
    // The call is dropped as a whole: with the seat refused, the 40 seconds are not taken either.
    board->SetTurn(9, 40);
    EXPECT_EQ(app.TableState().GetTurnSeat(), 2);
    EXPECT_EQ(board->ClockValue(), 15);
    const std::vector<uint8_t> turn = Words({0, 9});
    board->OnTurnChanged(turn.data(), turn.size());
    EXPECT_EQ(app.TableState().GetTurnSeat(), 2);

    // Five rounds: the deal ends after the fifth. A turned card id of 500 shows nothing.
    StoreDealStart(SeededTable(3, 0).dealStart);
    DealHead().handLength = 5;
    DealHead().boutNumber = 1;
    DealHead().turnedCard = 500;
    DealHead().turnedCardSeat = 1;
    board->OnDealStart(nullptr, 0);
    EXPECT_FALSE(board->turnedCard->IsShown());
    // Five rounds of 60 ms end at 300 ms, so 360 ms is enough.
    Advance(60 * 6);
    EXPECT_EQ(board->dealing, 0);
    EXPECT_EQ(board->dealRound, 5);
    // Index 19 is 4 * 4 + 3, the last card of the fifth round; 20 would open the sixth and stays
    // in the pile.
    EXPECT_EQ(board->cards[19]->state, CARD_IN_HAND);
    EXPECT_EQ(board->cards[20]->state, CARD_IN_PILE);
    EXPECT_FALSE(board->turnedCard->IsShown());
    EXPECT_TRUE(chatLines.empty());

    // Card records with owner 7 and state 9.
    SeededRecords records = SeededTable(3, 0);
    TableSnapshot* snapshot = reinterpret_cast<TableSnapshot*>(records.snapshot.data());
    // Each record has one bad field. A bad owner sends the card back to the pile with no owner, a
    // bad state hides it, a bad id turns it into a back, and a bad position is not taken over.
    snapshot->cards[0].owner = 7;
    snapshot->cards[1].state = 9;
    snapshot->cards[2].id = 300;
    snapshot->cards[3].position = 900;
    StoreSnapshot(records.snapshot);
    board->RestoreTable();
    EXPECT_EQ(board->cards[0]->state, CARD_IN_PILE);
    EXPECT_EQ(board->cards[0]->owner, -1);
    EXPECT_FALSE(board->cards[1]->IsShown());
    EXPECT_EQ(board->cards[2]->cardId, -1);
    EXPECT_NE(board->cards[3]->position, 900);
}

}  // namespace
