/*
 * Plays deals between the real client and the test server over loopback and compares what the
 * client shows with what the server recorded. SitDown starts server, hall and client; the start
 * button is pressed, and auto-play carries the deal on, in the whole-deal test after one play made
 * by hand. DealWatch hangs on the recorder's before and after hooks and checks the board at each
 * notification, while the Check functions read the server's logs once the result is in. Time moves
 * only in the run's steps, which lets the same seed be played twice and its traces compared.
 */
#include "tests/e2e/DealEndToEndHarness.h"

#include "game/CVamuTableState.h"
#include "game/VamuPlayerBoard.h"
#include "game/VamuResultBox.h"
#include "engine/objects/CanvasObject.h"
#include "engine/widgets/BitmapFontText.h"
#include "engine/objects/EngineEvents.h"
#include "engine/widgets/NumberText.h"
#include "rules/CardModel.h"
#include "rules/VamuCards.h"
#include "rules/TableRecords.h"
#include "framework/app/HallRecords.h"
#include "tools/gameserver/TableFaults.h"
#include "tools/gameserver/CardTable.h"
#include "tools/gameserver/TableSeats.h"
#include "tools/gameserver/TableTrace.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <string>
#include <vector>

namespace e2e {
namespace {

using gameserver::TraceEntry;

constexpr int kOwnSeat = TableRun::kOwnSeat;
constexpr int32_t kNotifyReady = 201160;
constexpr int32_t kNotifyDealStart = 211040;
constexpr int32_t kNotifyPlayPhase = 221168;
constexpr int32_t kNotifyPlay = 221170;
constexpr int32_t kNotifyPass = 223100;
constexpr int32_t kNotifyResult = 211080;
constexpr int32_t kRequestPlay = 221080;
constexpr int32_t kRequestPass = 223000;
constexpr int32_t kRequestHandlerFailure = 201162;
constexpr int32_t kCodeOk = 10;
// A whole deal: the deal animation, then at most two seconds of auto-play a turn.
constexpr int kDealSteps = 60'000;

// The ids of the card objects in a seat's hand, ascending.
std::vector<int> HandIds(VamuTableBoard& board, int seat)
{
    // Hidden cards of the other seats carry the id -1, so their hands come back as a row of -1s.
    // The size is right for each seat, but the ids tell something only for the own one.
    std::vector<int> ids;
    for (VamuCardSprite* card : board.cards)
        if (card != nullptr && card->owner == seat && card->state == CARD_IN_HAND)
            ids.push_back(card->cardId);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Takes its argument by value, so the sort leaves the trace entry as it was. The result has the
// order and element type of HandIds, and the two compare directly.
std::vector<int> Sorted(std::vector<int32_t> ids)
{
    std::sort(ids.begin(), ids.end());
    return std::vector<int>(ids.begin(), ids.end());
}

// What the client showed while the deal ran, checked at every notification.
class DealWatch {
public:
    DealWatch(TableRun& run) : run_(run)
    {
        // Both hooks hold this, so the watch must not be copied and must not be outlived by them.
        // In PlayWholeDeal it is declared after the run and therefore goes first, and its
        // destructor empties the hooks while the recorder still exists.
        run.app.recorder.before = [this](int32_t id, const uint8_t* data, size_t length) { Before(id, data, length); };
        run.app.recorder.after = [this](int32_t id, const uint8_t* data, size_t length) { After(id, data, length); };
    }
    ~DealWatch()
    {
        run_.app.recorder.before = nullptr;
        run_.app.recorder.after = nullptr;
    }
    DealWatch(const DealWatch&) = delete;
    DealWatch& operator=(const DealWatch&) = delete;

    // A line for each thing that was not as it should be.
    std::vector<std::string> faults;
    // Also serves as the running number of the play, by which AfterPlay finds the matching entry
    // in the server's trace.
    int plays = 0;
    int passes = 0;
    int tricksCleared = 0;
    // Counts the plays whose trace entry was found. PlayWholeDeal wants it equal to plays, since a
    // play without an entry would otherwise skip the comparison in silence.
    int handChecks = 0;

private:
    void Fault(const std::string& what)
    {
        // Twenty lines are enough to see what went wrong; one early fault could repeat at every
        // later notification.
        if (faults.size() < 20)
            faults.push_back(what);
    }
    // Runs ahead of the client's own handling, the last moment at which the seat's hand still
    // holds the cards being played. A play that cannot be read leaves the old count standing,
    // which does no harm because AfterPlay returns on the same condition before using it.
    void Before(int32_t id, const uint8_t* data, size_t length)
    {
        VamuTableBoard* board = run_.Board();
        if (board == nullptr || id != kNotifyPlay)
            return;
        PlayRecord play{};
        if (ReadPlayRequest(data, length, play) && play.seat >= 0 && play.seat < 4)
            handBefore_ = HandIds(*board, play.seat).size();
    }
    void After(int32_t id, const uint8_t* data, size_t length)
    {
        VamuTableBoard* board = run_.Board();
        if (board == nullptr)
            return;
        // The flag changes before the hidden-card check below. The deal start is therefore checked
        // itself, and the result is not, since its record lists the cards left in the hands.
        if (id == kNotifyDealStart)
            dealing_ = true;
        if (id == kNotifyResult)
            dealing_ = false;
        if (id == kNotifyPlay)
            AfterPlay(*board, data, length);
        if (id == kNotifyPass)
            AfterPass(*board, data, length);
        if (dealing_)
            CheckHiddenCards(*board, id);
    }
    void AfterPlay(VamuTableBoard& board, const uint8_t* data, size_t length)
    {
        PlayRecord play{};
        if (!ReadPlayRequest(data, length, play) || play.seat < 0 || play.seat >= 4) {
            Fault("a play the client cannot read");
            return;
        }
        ++plays;
        // The count comes from the wire, so it is held to 0..kComboMaxCards before it bounds the
        // index into the play's cards.
        const int count = std::clamp<int>(play.play.count, 0, kComboMaxCards);
        int onTable = 0;
        for (int i = 0; i < count; ++i)
            for (VamuCardSprite* card : board.cards)
                if (card != nullptr && card->cardId == play.play.cards[i] && card->owner == play.seat &&
                    card->state == CARD_IN_TRICK) {
                    ++onTable;
                    // One match per listed id is enough; without the break a second object with
                    // the same id would be counted too.
                    break;
                }
        // The hand must shrink by exactly the cards played. With 20 cards before and a play of 3,
        // 3 must lie in the trick and 17 remain; 18 would mean that a card is shown twice.
        const size_t handAfter = HandIds(board, play.seat).size();
        if (onTable != count || handAfter + static_cast<size_t>(count) != handBefore_)
            Fault("play " + std::to_string(plays) + " of seat " + std::to_string(play.seat) + ": " +
                  std::to_string(onTable) + " of " + std::to_string(count) + " cards on the table, hand " +
                  std::to_string(handBefore_) + " -> " + std::to_string(handAfter));
        // The own hand against the server's record when it sent this play.
        const std::vector<TraceEntry> trace = run_.server.Trace();
        int seen = 0;
        // The n-th play handled is paired with the n-th play sent to the own seat. The counter
        // stands last in the condition, so only entries that pass the other tests raise it. Taking
        // the newest entry instead would compare with a later hand whenever the server had already
        // sent further plays.
        for (const TraceEntry& e : trace)
            if (e.sent && e.kind == 1 && e.seat == kOwnSeat && e.id == kNotifyPlay && ++seen == plays) {
                ++handChecks;
                if (!e.hasHands || HandIds(board, kOwnSeat) != Sorted(e.hands[kOwnSeat]))
                    Fault("after play " + std::to_string(plays) + " the own hand differs from the server's");
                break;
            }
    }
    void AfterPass(VamuTableBoard& board, const uint8_t* data, size_t length)
    {
        PassRecord pass{};
        if (!ReadPassRequest(data, length, pass)) {
            Fault("a pass the client cannot read");
            return;
        }
        ++passes;
        // A pass within a running trick leaves the cards where they are; only one that opens a new
        // trick has to clear the table.
        if (pass.newTrick == 0)
            return;
        ++tricksCleared;
        for (VamuCardSprite* card : board.cards)
            if (card != nullptr && card->state == CARD_IN_TRICK) {
                Fault("a card stayed on the table after the trick of pass " + std::to_string(passes));
                return;
            }
    }
    void CheckHiddenCards(VamuTableBoard& board, int32_t id)
    {
        // Cards in the trick or already played are open to all and are left out, as are cards
        // without an owner. The first offender is enough, so one bad notification gives one line
        // and not one per card.
        for (VamuCardSprite* card : board.cards)
            if (card != nullptr && card->owner >= 0 && card->owner != kOwnSeat && card->state != CARD_IN_TRICK &&
                card->state != CARD_PLAYED && card->cardId != -1) {
                Fault("after notification " + std::to_string(id) + " a card of seat " + std::to_string(card->owner) +
                      " shows id " + std::to_string(card->cardId));
                return;
            }
    }

    TableRun& run_;
    size_t handBefore_ = 0;
    bool dealing_ = false;
};

class DealEndToEndTest : public ::testing::Test {
protected:
    // The table of the seed with the client at seat 0, up to the board's start button.
    // The scenario (UTF-8) may set the table's hooks.
    static std::unique_ptr<TableRun> SitDown(uint64_t seed, const char* scenario = "")
    {
        auto run = std::make_unique<TableRun>();
        gameserver::GameServerOptions options;
        std::string error;
        EXPECT_TRUE(gameserver::ParseScenario(scenario, "test", "", options.scenario, error)) << error;
        gameserver::TableOptions table;
        table.seed = seed;
        options.table = table;
        // The order matters: StartHall puts the server's port into the client's command line, so
        // the server must be listening first, and StartClient reads that command line.
        run->StartServer(std::move(options));
        run->StartHall(gameserver::kPersonUserId);
        run->StartClient();
        return run;
    }

    // The state alone is not enough, because the caller is about to click: the throw button must
    // be on the screen as well.
    static bool OwnTurn(TableRun& run)
    {
        VamuTableBoard* board = run.Board();
        CVamuTableState& state = run.app.TableState();
        return board != nullptr && state.GetTableStatus() == kStatusPlaying && state.GetTurnSeat() == kOwnSeat &&
               TableRun::Shown(board->throwButton);
    }

    // The own seat's first play by hand: the cards clicked, then the throw button; a
    // turn without a play is passed with its button and the next one is taken.
    static void PlayFirstTurnByHand(TableRun& run)
    {
        for (int turn = 0; turn < 30; ++turn) {
            // The limit of 60,000 steps is 300 seconds on the fake clock, not of real time.
            ASSERT_TRUE(run.RunUntil([&] { return OwnTurn(run); }, kDealSteps)) << "the own turn never came";
            VamuTableBoard& board = *run.Board();
            std::vector<int> pick = ChooseByHand(board);
            if (pick.empty()) {
                run.Press(board.passButton);
                // Waits up to 200 steps, one second of game time, for the turn to leave the seat.
                // Without this the next round would find the same turn still open and press again.
                ASSERT_TRUE(run.RunUntil([&] { return !OwnTurn(run); }, 200));
                continue;
            }
            for (int id : pick) {
                VamuCardSprite* card = board.FindHandCard(kOwnSeat, id);
                ASSERT_NE(card, nullptr);
                // One click runs 32 steps: two moves, the press and the release, at 8 steps each.
                // That is 160 ms of game time, so several cards use up a noticeable part of the
                // turn.
                run.ClickCard(card);
            }
            std::vector<int> selected;
            for (VamuCardSprite* card : board.OwnHand())
                if (card->selected)
                    selected.push_back(card->cardId);
            // The hand is listed in the board's order and the pick in the order of the hint, so
            // both are sorted before they are compared.
            std::sort(selected.begin(), selected.end());
            std::sort(pick.begin(), pick.end());
            ASSERT_EQ(selected, pick) << "the clicks selected other cards";
            run.Press(board.throwButton);
            // Looks for the request at the server, which proves that the play left the client and
            // not merely that the button reacted.
            ASSERT_TRUE(run.server.WaitForRequest(kRequestPlay, 5000)) << "the throw button sent no play";
            return;
        }
        FAIL() << "no own play in 30 turns";
    }

    // Leading, the lowest single; answering, the board's first hint (no composite, which
    // asks a question first); empty for a pass.
    static std::vector<int> ChooseByHand(VamuTableBoard& board)
    {
        std::vector<int> hand;
        for (VamuCardSprite* card : board.OwnHand())
            hand.push_back(card->cardId);
        if (hand.empty())
            return {};
        const int level = CVamuRules::BoardRules().GetLevelFace();
        if (board.IsLeading()) {
            // The smallest id is not the lowest card, as ids run suit by suit: by VamuCardValue,
            // id 12 has value 13 and id 13 has value 1. The order also takes the level into
            // account.
            auto lowest = std::min_element(hand.begin(), hand.end(), [&](int a, int b) {
                return CardOrder(a, level, 0) < CardOrder(b, level, 0);
            });
            return {*lowest};
        }
        int ids[64];
        // Every slot starts as -1, the mark for no card. The cards to click are read from found
        // afterwards, not from this array.
        std::fill(std::begin(ids), std::end(ids), -1);
        CardCombo found{};
        if (!board.NextHint(hand.data(), static_cast<int>(hand.size()), ids, board.LastPlay(), found, kAllPlayTypes) ||
            found.type == kCompositeType)
            return {};
        std::vector<int> pick;
        for (int i = 0; i < found.count && i < 64; ++i)
            pick.push_back(found.cards[i]);
        return pick;
    }

    // Once the play began, the board plays every own turn.
    static void StartAutoPlay(TableRun& run)
    {
        ASSERT_TRUE(run.RunUntil(
            [&] {
                return run.app.TableState().GetTableStatus() == kStatusPlaying &&
                       TableRun::Shown(run.Board()->autoPlayButton);
            },
            kDealSteps));
        run.Press(run.Board()->autoPlayButton);
        // Checked at once, so a press that missed is reported here and not much later as a deal
        // that did not end.
        ASSERT_EQ(run.Board()->autoPlay, 1);
    }

    static size_t Handled(TableRun& run, int32_t id)
    {
        const std::vector<int32_t>& ids = run.app.recorder.handled;
        return static_cast<size_t>(std::count(ids.begin(), ids.end(), id));
    }

    static bool HasNoticeStartingWith(TableRun& run, const std::string& text)
    {
        // Searching backwards from position 0 can match only at the start, so the notice may go on
        // after the given text.
        for (const std::string& notice : run.app.notices)
            if (notice.rfind(text, 0) == 0)
                return true;
        return false;
    }

    // The window closes; the hall's last report (kind 2, or 5 after a lost connection).
    static uint32_t CloseAndReport(TableRun& run)
    {
        // The count is taken before the close, so the wait ends only with something that arrived
        // after it. The loop then keeps the number of the last copy-data arrival, or 0 when there
        // was none.
        const size_t before = run.hall->Arrivals().size();
        run.host.Send(platform::WindowEventKind::Close);
        EXPECT_TRUE(run.hall->WaitForArrivals(before + 1, std::chrono::seconds(5)));
        uint32_t kind = 0;
        for (const hallstandin::Arrival& arrival : run.hall->Arrivals())
            if (arrival.kind == hallstandin::Arrival::Kind::CopyData)
                kind = arrival.number;
        return kind;
    }

    // The whole deal of the seed, checked as it runs and at its end; the trace of units.
    std::vector<std::string> PlayWholeDeal(uint64_t seed)
    {
        std::unique_ptr<TableRun> run = SitDown(seed);
        // An ASSERT that fails in a helper leaves only that helper, so the caller has to ask
        // before it uses the board.
        if (HasFatalFailure())
            return {};
        // The watch is set up before the start button is pressed; later it could miss the deal
        // start, and the hidden cards would go unchecked.
        DealWatch watch(*run);
        run->Press(run->Board()->startButton);
        PlayFirstTurnByHand(*run);
        if (HasFatalFailure())
            return {};
        StartAutoPlay(*run);
        const auto over = [&] {
            const std::vector<int32_t>& ids = run->app.recorder.handled;
            return std::find(ids.begin(), ids.end(), kNotifyResult) != ids.end();
        };
        EXPECT_TRUE(run->RunUntil(over, kDealSteps)) << "the deal did not end";
        // The plates' counting and the result's display run out.
        for (int i = 0; i < 1000; ++i)
            run->Step();
        for (const std::string& fault : watch.faults)
            ADD_FAILURE() << fault;
        EXPECT_GT(watch.plays, 0);
        EXPECT_GT(watch.tricksCleared, 0);
        EXPECT_EQ(watch.handChecks, watch.plays);
        CheckOrder(*run);
        CheckReplies(*run);
        CheckResult(*run);
        // The net statistics go out by the clock, once a minute, not by the deal.
        std::vector<std::string> lines = run->server.TraceLines();
        // The test compares the traces of two runs line by line, so one statistics request more or
        // less would make equal deals look different.
        std::erase_if(lines, [](const std::string& line) { return line.find("request=201020") != std::string::npos; });
        return lines;
    }

    // The enter reply, the four seats ready, the deal start, the play phase, then plays
    // and passes only, then the result.
    static void CheckOrder(TableRun& run)
    {
        std::vector<int32_t> ids;
        for (int32_t id : run.app.recorder.handled)
            if (id == kEnterReplyMark || id == kNotifyReady || id == kNotifyDealStart || id == kNotifyPlayPhase ||
                id == kNotifyPlay || id == kNotifyPass || id == kNotifyResult)
                ids.push_back(id);
        // Seven ids of the head and the result make eight. This also keeps the iterator sum below
        // within the vector.
        ASSERT_GE(ids.size(), 8u);
        const std::vector<int32_t> head{kEnterReplyMark, kNotifyReady, kNotifyReady, kNotifyReady,
                                        kNotifyReady,    kNotifyDealStart, kNotifyPlayPhase};
        EXPECT_EQ(std::vector<int32_t>(ids.begin(), ids.begin() + 7), head);
        EXPECT_EQ(ids.back(), kNotifyResult);
        // The bound leaves out the last id, the result checked above: with ten ids, the indices 7
        // and 8 are looked at.
        for (size_t i = 7; i + 1 < ids.size(); ++i)
            EXPECT_TRUE(ids[i] == kNotifyPlay || ids[i] == kNotifyPass) << "unit " << i << " is " << ids[i];
    }

    // No handler failed, and every play and pass of the client got code 10.
    static void CheckReplies(TableRun& run)
    {
        const std::vector<gameserver::RequestEntry> requests = run.server.Transcript();
        const std::vector<gameserver::SentEntry> sent = run.server.Sent();
        int answered = 0;
        for (const gameserver::RequestEntry& request : requests) {
            EXPECT_NE(request.id, kRequestHandlerFailure);
            if (request.id != kRequestPlay && request.id != kRequestPass)
                continue;
            // Replies are the entries of kind 2 and notifications those of kind 1. Session and
            // serial together name the request a reply belongs to, and word1 then holds its code.
            auto reply = std::find_if(sent.begin(), sent.end(), [&](const gameserver::SentEntry& e) {
                return e.kind == 2 && e.session == request.session && e.serial == request.serial;
            });
            ASSERT_NE(reply, sent.end()) << "request " << request.id << " got no reply";
            EXPECT_EQ(reply->word1, kCodeOk) << "request " << request.id;
            ++answered;
        }
        // At least two answers are needed, so the one play made by hand cannot satisfy this alone.
        EXPECT_GT(answered, 1);
    }

    // The stored result is the server's, byte for byte, and the table, the plates and the
    // point cards agree with it.
    static void CheckResult(TableRun& run)
    {
        const std::vector<gameserver::SentEntry> sent = run.server.Sent();
        auto result = std::find_if(sent.begin(), sent.end(),
                                   [](const gameserver::SentEntry& e) { return e.kind == 1 && e.word1 == kNotifyResult; });
        ASSERT_NE(result, sent.end());
        // The size is settled first because the comparison below reads a full record from the
        // server's bytes.
        ASSERT_EQ(result->data.size(), sizeof(DealResultRecord));
        CVamuTableState& state = run.app.TableState();
        const DealResultRecord& stored = *state.GetResultRecord();
        EXPECT_EQ(std::memcmp(&stored, result->data.data(), sizeof stored), 0);
        EXPECT_EQ(state.GetTableStatus(), 0);
        // The sides hold the 200 points, but for those still in the hands of a deal that
        // ended early on points.
        int inHands = 0;
        // The number of cards left is clamped before it is used as an index, and an id that is no
        // card adds 0 instead of its -1.
        for (int seat = 0; seat < 4; ++seat)
            for (int k = 0; k < std::clamp<int>(stored.handCounts[seat], 0, kHandSize); ++k)
                inHands += std::max(0, VamuCardPoints(stored.handsLeft[seat][k], 0));
        const int sides = stored.sideTotals[0] + stored.sideTotals[1];
        // By VamuCardPoints one deck holds 4 fives and 8 tens, 100 points, so two decks hold 200.
        // Sides with 170 pass if 30 points are left in the hands and fail if 20 are.
        EXPECT_TRUE(sides == 200 || sides + inHands == 200) << sides << " + " << inHands << " in the hands";
        VamuTableBoard& board = *run.Board();
        for (int seat = 0; seat < 4; ++seat) {
            VamuPlayerBoard* plate = board.PlateOfSeat(seat);
            ASSERT_NE(plate, nullptr);
            ASSERT_NE(plate->scoreDigits, nullptr);
            // Only seats that won points are compared; what a plate shows at zero is left open.
            if (stored.pointsWon[seat] > 0) {
                EXPECT_TRUE(plate->scoreDigits->IsShown()) << "seat " << seat;
                EXPECT_EQ(plate->scoreDigits->GetValue(), stored.pointsWon[seat]) << "seat " << seat;
            }
        }
        // The result box's rows: the own seat, its partner, the seat whose turn follows the
        // own one and its partner, each with its character (the icon's picture hook).
        VamuResultBox* box = board.GetResultBox();
        ASSERT_NE(box, nullptr);
        // With the own seat at 0 the rows are seats 0, 2, 3 and 1.
        const int rowSeats[4] = {kOwnSeat, (kOwnSeat + 2) % 4, (kOwnSeat + 3) % 4, (kOwnSeat + 1) % 4};
        for (int row = 0; row < 4; ++row) {
            CanvasObject* icon = box->GetIcon(row);
            ASSERT_NE(icon, nullptr);
            const EngineMessage* hook = icon->FindListener(EV_MOUSE_ENTER);
            ASSERT_NE(hook, nullptr) << "row " << row;
            EXPECT_EQ(static_cast<int32_t>(hook->param),
                      gameserver::DescribeTableSeats()[static_cast<size_t>(rowSeats[row])].characterId)
                << "row " << row;
        }
        // Each row's change, drawn again with the box's digit font on the box's picture,
        // gives the row's pixels.
        ImageFrameInfo picture{};
        board.GetImage(&picture, VamuResultBox::kImage, 0);
        auto* pen = dynamic_cast<BitmapFontText*>(board.FindObjectByName("DigitPen"));
        CanvasObject* scratch = board.CreateCanvas(picture.width, picture.height, 0xFF00FF);
        ASSERT_NE(pen, nullptr);
        ASSERT_NE(scratch, nullptr);
        // The scratch canvas serves only for comparing pixels and must not appear in the window's
        // picture.
        scratch->Hide();
        for (int row = 0; row < 4; ++row) {
            const int32_t change = stored.base.scoreChange[rowSeats[row]];
            // Zero is drawn without a sign here, while the chat line further down expects +0.
            const std::string text = (change >= 1 ? "+" : "") + std::to_string(change);
            const int y = 87 + 40 * row;
            // Each row starts from a fresh picture, or the digits of the row before would remain
            // on the canvas.
            scratch->Clear();
            scratch->DrawImage(picture, 0, 0, -1, -1, 0, 1.0);
            pen->DrawText(scratch, 476, y, text.c_str(), BITMAP_DRAW_HALF_CELLS);
            int differing = 0;
            // The window is 80 pixels wide around x 476 and 20 high around the row's y. Rows lie
            // 40 apart, so the first covers y 77 to 96 and the second 117 to 136, and neither sees
            // the other's digits.
            for (int py = y - 10; py < y + 10; ++py)
                for (int px = 436; px < 516; ++px)
                    differing += box->GetCanvas()->GetPixel(px, py) != scratch->GetPixel(px, py) ? 1 : 0;
            EXPECT_EQ(differing, 0) << "row " << row << " does not show " << text;
        }
        // The chat's deal lines: the heading, then each seat's name and change.
        const std::vector<std::string>& chat = run.app.chat.chat;
        auto heading = std::find_if(chat.begin(), chat.end(), [](const std::string& piece) {
            return piece.find("===本局得分===") != std::string::npos;
        });
        ASSERT_NE(heading, chat.end());
        std::string text;
        // A seat's line may be spread over several notices, so the pieces after the heading are
        // joined before the search.
        for (auto piece = heading + 1; piece != chat.end(); ++piece)
            text += *piece;
        for (int seat = 0; seat < 4; ++seat) {
            const int32_t change = stored.base.scoreChange[seat];
            const std::string line = "[" + gameserver::DescribeTableSeats()[static_cast<size_t>(seat)].name + "]";
            const size_t at = text.find(line);
            ASSERT_NE(at, std::string::npos) << "seat " << seat;
            // If the last line has no line break, end is npos and the piece below runs to the end
            // of the text.
            const size_t end = text.find("\r\n", at);
            // The sign in front keeps a shorter number from matching inside a longer one: +5分 is
            // not found in +15分.
            const std::string expected = (change >= 0 ? "+" : "") + std::to_string(change) + "分";
            EXPECT_NE(text.substr(at, end - at).find(expected), std::string::npos) << "seat " << seat;
        }
        // The point-card log holds what each seat took.
        const DealStartRecord& deal = state.GetDealStart();
        // The count and each entry's seat are checked before they serve as indices.
        ASSERT_GE(deal.pointLogCount, 0);
        ASSERT_LE(deal.pointLogCount, kPointCardLog);
        int logged[4] = {};
        for (int i = 0; i < deal.pointLogCount; ++i) {
            const PointCardEntry& entry = deal.pointLog[i];
            ASSERT_TRUE(entry.seat >= 0 && entry.seat < 4) << "entry " << i;
            logged[entry.seat] += VamuCardPoints(entry.cardId, 0);
        }
        const TableSnapshot& snapshot = *state.GetSnapshot();
        // A pass that ends the deal early names the trick's winner and points but starts
        // no new trick, so those points reach the seats by the result alone.
        int unlogged[4] = {};
        // Searches from the back, because only the last pass of the deal can be the one that ended
        // it.
        auto lastPass = std::find_if(sent.rbegin(), sent.rend(),
                                     [](const gameserver::SentEntry& e) { return e.kind == 1 && e.word1 == kNotifyPass; });
        if (lastPass != sent.rend() && lastPass->data.size() >= sizeof(PassRecord)) {
            PassRecord pass{};
            std::memcpy(&pass, lastPass->data.data(), sizeof pass);
            if (pass.newTrick == 0 && pass.trickWinner >= 0 && pass.trickWinner < 4)
                unlogged[pass.trickWinner] = pass.trickPoints;
        }
        for (int seat = 0; seat < 4; ++seat) {
            // If seat 2 logged 40 points and the closing pass gives it a trick of 15, the result
            // must say 55. When the last pass did open a new trick, unlogged stays 0 and the log
            // alone must match.
            EXPECT_EQ(logged[seat] + unlogged[seat], stored.pointsWon[seat]) << "seat " << seat;
            EXPECT_EQ(snapshot.seats[seat].pointsWon, stored.pointsWon[seat]) << "seat " << seat;
        }
    }
};

TEST_F(DealEndToEndTest, FourSeatsPlayAWholeDeal)
{
    const uint64_t seeds[] = {11, 2026};
    std::vector<std::vector<std::string>> traces;
    for (uint64_t seed : seeds) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        traces.push_back(PlayWholeDeal(seed));
        if (HasFatalFailure())
            return;
    }
    // Two seeds must give different traces; if they did not, the equality below would prove
    // nothing about the seed.
    EXPECT_NE(traces[0], traces[1]);
    SCOPED_TRACE("seed 11 again");
    EXPECT_EQ(PlayWholeDeal(seeds[0]), traces[0]);
}

// Short variants, each on its own connection: the deal runs on auto-play until the hook
// acts.
TEST_F(DealEndToEndTest, ConnectionFaults)
{
    const std::string lostWhilePlaying = "断线了！请尽快重入房间续玩。";
    {
        SCOPED_TRACE("a dropped connection in the middle of the deal");
        std::unique_ptr<TableRun> run = SitDown(11, "after-plays 4 stop");
        run->Press(run->Board()->startButton);
        StartAutoPlay(*run);
        ASSERT_TRUE(run->RunUntil([&] { return Handled(*run, kNotifyPlay) == 4; }, kDealSteps));
        run->server.CloseSession(0);
        // WaitFor only delivers what is posted to the window and leaves both clocks alone, so the
        // notice has to come from the lost connection and not from a timer.
        ASSERT_TRUE(run->WaitFor([&] { return HasNoticeStartingWith(*run, lostWhilePlaying); }));
        EXPECT_FALSE(run->app.Client().IsConnected());
        // Ten seconds of game time, after which the count of plays must still be four.
        for (int i = 0; i < 2000; ++i)  // the table stands; the client lives on
            run->Step();
        EXPECT_EQ(Handled(*run, kNotifyPlay), 4u);
        EXPECT_EQ(CloseAndReport(*run), HALL_KIND_STATUS_DISCONNECTED);
    }
    {
        SCOPED_TRACE("a unit with a wrong CRC");
        std::unique_ptr<TableRun> run = SitDown(11, "after-plays 3 crc");
        run->Press(run->Board()->startButton);
        StartAutoPlay(*run);
        // The test closes nothing here: the client's connection has to end because of the damaged
        // unit.
        ASSERT_TRUE(run->RunUntil([&] { return !run->app.Client().IsConnected(); }, kDealSteps));
        ASSERT_TRUE(run->WaitFor([&] { return HasNoticeStartingWith(*run, lostWhilePlaying); }));
        // The damaged unit is the first notification after the third play; neither it
        // nor anything behind it reached the table.
        size_t playsAndPasses = 0;
        int plays = 0;
        for (const TraceEntry& e : run->server.Trace()) {
            if (!e.sent || e.kind != 1 || e.seat != kOwnSeat)
                continue;
            // Stops at the first notification after the third play, whatever its id. For play,
            // pass, play, play the expected number is 4, and nothing sent later is counted.
            if (plays == 3)
                break;
            if (e.id == kNotifyPlay)
                ++plays;
            if (e.id == kNotifyPlay || e.id == kNotifyPass)
                ++playsAndPasses;
        }
        ASSERT_EQ(plays, 3);
        for (int i = 0; i < 1000; ++i)
            run->Step();
        EXPECT_EQ(Handled(*run, kNotifyPlay) + Handled(*run, kNotifyPass), playsAndPasses);
        EXPECT_EQ(CloseAndReport(*run), HALL_KIND_STATUS_DISCONNECTED);
    }
    {
        SCOPED_TRACE("a short play");
        // Must equal the number in the scenario text below, since the hooks recognise the short
        // play by this exact length.
        constexpr int32_t kKept = 32;  // up to the next seat's seconds: no cards
        std::unique_ptr<TableRun> run = SitDown(11, "after-plays 1 short 32");
        // What the client made of the short play, seen as it was handled.
        int32_t shortSeat = -1;
        size_t handBefore = 0;
        size_t handAfter = 0;
        TableSnapshot afterShort{};
        const auto seatOfShortPlay = [&](int32_t id, const uint8_t* data, size_t length) {
            int32_t seat = -1;
            if (id == kNotifyPlay && length == static_cast<size_t>(kKept))
                std::memcpy(&seat, data + offsetof(PlayRecord, seat), sizeof seat);
            // Any other notification gives -1, which both hooks skip. The seat is copied out
            // bytewise, as the data need not be aligned.
            return seat;
        };
        run->app.recorder.before = [&](int32_t id, const uint8_t* data, size_t length) {
            if (int32_t seat = seatOfShortPlay(id, data, length); seat >= 0)
                handBefore = HandIds(*run->Board(), seat).size();
        };
        run->app.recorder.after = [&](int32_t id, const uint8_t* data, size_t length) {
            if (int32_t seat = seatOfShortPlay(id, data, length); seat >= 0) {
                shortSeat = seat;
                handAfter = HandIds(*run->Board(), seat).size();
                // The snapshot is copied inside the hook, because the deal goes on and a later
                // play would overwrite the last play.
                afterShort = *run->app.TableState().GetSnapshot();
            }
        };
        run->Press(run->Board()->startButton);
        StartAutoPlay(*run);
        ASSERT_TRUE(run->RunUntil([&] { return shortSeat >= 0; }, kDealSteps));
        // Read as the record with zeros behind its 32 bytes: the seat played no card.
        EXPECT_NE(shortSeat, kOwnSeat);
        EXPECT_EQ(afterShort.lastPlaySeat, shortSeat);
        EXPECT_EQ(afterShort.lastPlay.count, 0);
        EXPECT_EQ(afterShort.lastPlay.type, 0);
        EXPECT_EQ(handAfter, handBefore);
        // Both counts start at 0, so their equality alone would hold even if the hooks had found
        // no cards.
        EXPECT_GT(handBefore, 0u);
        // The hooks refer to locals of this block that are destroyed before the run is, so they
        // are taken off before anything else can call them.
        run->app.recorder.before = nullptr;
        run->app.recorder.after = nullptr;
        for (int i = 0; i < 400; ++i)
            run->Step();
        EXPECT_TRUE(run->app.Client().IsConnected());
        EXPECT_FALSE(HasNoticeStartingWith(*run, lostWhilePlaying));
    }
}

}  // namespace
}  // namespace e2e
