// The test server's table against a client on a real loopback channel: the client
// enters seat 0, gets ready and plays its own turns with the hint play of its own
// rules object, while the three computer seats play theirs.

#include "tests/tools/gameserver/ChannelClient.h"
#include "tools/gameserver/GameServer.h"

#include "framework/app/EnterRecords.h"
#include "framework/app/PlayerRecord.h"
#include "platform/ByteOrder.h"
#include "rules/CardList.h"
#include "rules/ComboTypes.h"
#include "rules/SeatHint.h"
#include "rules/TableRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using gameserver::Bytes;
using gameserver::TraceEntry;
using gameserver_test::ChannelClient;
using gameserver_test::Received;

constexpr int32_t kOk = 10;

// Reads a record from a body of any length: a short body leaves the remaining fields 0, a long one
// is cut. A wrong size therefore goes unnoticed here, and tests that care compare the size
// themselves.
template <class Record>
Record As(const Bytes& data)
{
    Record record{};
    std::memcpy(&record, data.data(), std::min(sizeof record, data.size()));
    return record;
}

// A size below the record's own gives a body cut at that byte, which is how plays are sent with
// only their used cards. It must not exceed sizeof(Record), as the bytes are read straight from
// the record.
template <class Record>
Bytes Of(const Record& record, size_t size = sizeof(Record))
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
    return Bytes(bytes, bytes + size);
}

// What the client saw of one deal.
struct Seen {
    std::vector<int32_t> ids;            // every notification id, in order
    std::vector<int32_t> replyCodes;     // of the client's plays and passes
    // PlayDeal writes into this by index without growing it, so callers resize it to 4 first.
    std::vector<NetPlayerRecord> seated; // of the 211011 seats, by seat
    DealStartRecord start{};
    Bytes result;
    // The own hand after each play or pass that reached the client.
    std::vector<std::vector<int32_t>> ownHands;
};

// A client at seat 0: it keeps its hand and the last play on the table and answers
// its turns with the seat's hint play.
class TableClient {
public:
    // Two requests in a fixed order: 201001 has to be answered with kOk before the seat is asked
    // for. The seat counts as taken only when the reply is 210200 with a body of exactly one
    // TableInfoRecord.
    bool Enter(uint16_t port)
    {
        if (!client_.Connect(port))
            return false;
        Received reply;
        if (!Ask(201001, Bytes(), reply) || reply.word1 != kOk)
            return false;
        EnterGameRecord enter{};
        enter.userId = gameserver::kPersonUserId;
        enter.tableNo = 1;
        enter.seat = 0;
        return Ask(200110, Of(enter), reply) && reply.word1 == 210200 && reply.data.size() == sizeof(TableInfoRecord);
    }

    // Waits for the reply. The timeout flag is dropped, so a caller learns only that the request
    // failed, not why.
    bool Ask(int32_t id, const Bytes& body, Received& reply)
    {
        bool timedOut = false;
        return client_.Request(id, body, true, reply, timedOut);
    }

    // Does not wait for a reply; the effect shows up later as 201160 among the notifications that
    // PlayDeal or ReadUntil reads.
    void Ready()
    {
        Bytes body(32);
        PutI32(body.data(), gameserver::kPersonUserId);
        Received none;
        bool timedOut = false;
        client_.Request(201160, body, false, none, timedOut);
    }

    // Follows the notifications until the deal's result; at the own turn, first
    // `beforeOwnTurn` (once), then the hint play or a pass.
    bool PlayDeal(Seen& seen, const std::function<void(TableClient&)>& beforeOwnTurn = nullptr)
    {
        bool firstTurn = true;
        // The bound turns a deal that never reaches its result into a failed test instead of an
        // endless loop.
        for (int step = 0; step < 2000; ++step) {
            Received post;
            if (!client_.NextPost(post))
                return false;
            seen.ids.push_back(post.word1);
            // Stays -1 for notifications that name no next seat, so the client acts only on one
            // that names seat 0.
            int32_t next = -1;
            switch (post.word1) {
            case 211011: {
                const auto seated = As<NetPlayerRecord>(post.data);
                if (seated.seat >= 0 && seated.seat < 4)
                    seen.seated[static_cast<size_t>(seated.seat)] = seated;
                break;
            }
            case 211040:
                seen.start = As<DealStartRecord>(post.data);
                hand_.assign(seen.start.hand, seen.start.hand + kHandSize);
                // Slots without a card hold -1 and must go, or the hint would be computed over
                // cards that do not exist.
                hand_.erase(std::remove(hand_.begin(), hand_.end(), -1), hand_.end());
                ClearCombo(last_);
                lastSeat_ = -1;
                break;
            // The deal start already names the first seat, but the client waits for this
            // notification before it moves. With turnSeat 0, 211040 leaves next at -1 and 221168
            // sets it to 0.
            case 221168: next = seen.start.turnSeat; break;
            case 221170: {
                const auto play = As<PlayRecord>(post.data);
                lastSeat_ = play.seat;
                last_ = play.play;
                // Own cards leave the hand when the server announces the play, not when it is
                // sent, so the hand follows what the server accepted. The second loop condition
                // keeps a wrong count from reading past the card array.
                if (play.seat == 0)
                    for (int i = 0; i < play.play.count && i < kComboMaxCards; ++i)
                        hand_.erase(std::remove(hand_.begin(), hand_.end(), play.play.cards[i]), hand_.end());
                // Recorded for every seat's play, as for every pass, so the list lines up entry by
                // entry with the server's own records.
                seen.ownHands.push_back(hand_);
                next = play.nextSeat;
                break;
            }
            case 223100: {
                const auto pass = As<PassRecord>(post.data);
                // A new trick leaves nothing to beat. The old combination stays in last_, but
                // HintPlay ignores it while lastSeat_ is -1.
                if (pass.newTrick)
                    lastSeat_ = -1;
                seen.ownHands.push_back(hand_);
                next = pass.nextSeat;
                break;
            }
            case 211080: seen.result = post.data; return true;
            default: break;
            }
            if (next != 0)
                continue;
            // Runs before the own move, so requests that the callback expects to be refused are
            // tried while the turn is still open and the hand unchanged.
            if (firstTurn && beforeOwnTurn)
                beforeOwnTurn(*this);
            firstTurn = false;
            seen.replyCodes.push_back(OwnMove());
        }
        return false;
    }

    // The own hint play, or a pass; the reply code.
    int32_t OwnMove()
    {
        PlayRecord play{};
        play.userId = gameserver::kPersonUserId;
        play.seat = 0;
        // No hint means that the seat passes. Either way the reply's code is returned, or -1 when
        // no reply came, which then fails the callers' comparison with kOk.
        if (HintPlay(play.play)) {
            Received reply;
            return Ask(221080, Of(play, PlayRequestSize(play.play.count)), reply) ? reply.word1 : -1;
        }
        PassRecord pass{};
        pass.seat = 0;
        Bytes body = Of(pass);
        body.resize(56);
        Received reply;
        return Ask(223000, body, reply) ? reply.word1 : -1;
    }

    // Builds a new rules object from the tracked hand on each call, so nothing carries over from
    // an earlier turn and calling it twice in one turn is harmless. It returns false when the seat
    // has no play to make.
    bool HintPlay(CardCombo& play)
    {
        CVamuRules rules;
        rules.SetLevelFace(1);
        TableSnapshot& own = *rules.OwnRecord();
        InitTableRecord(&own);
        // The hand fills the slots from 0 up; the rest keep what InitTableRecord wrote.
        for (size_t i = 0; i < hand_.size(); ++i)
            own.cards[i] = CardRecord{hand_[i], 0, 0, 0, 1, 0, static_cast<int32_t>(i), 0};
        own.lastPlaySeat = lastSeat_;
        // The last play is handed over only when there is one to beat; otherwise the seat leads
        // and may play freely.
        if (lastSeat_ != -1)
            own.lastPlay = last_;
        return SeatHintPlay(rules, 0, play);
    }

    const std::vector<int32_t>& Hand() const { return hand_; }
    bool Leading() const { return lastSeat_ == -1; }
    ChannelClient& Channel() { return client_; }

private:
    ChannelClient client_;
    std::vector<int32_t> hand_;
    CardCombo last_{};
    int32_t lastSeat_ = -1;
};

class CardTableTest : public ::testing::Test {
protected:
    // Runs also when an assertion has ended the test early, so the server is stopped before its
    // members go.
    ~CardTableTest() override { server.Stop(); }

    // Thinking time and deal animation are 0, so a deal runs as fast as the messages travel. With
    // manualClock the server's time moves only through AdvanceTime. A failed assertion here leaves
    // this helper, not the calling test.
    void Start(uint64_t seed, bool manualClock = false, bool showPartner = false)
    {
        gameserver::GameServerOptions options;
        options.manualClock = manualClock;
        gameserver::TableOptions table;
        table.showPartner = showPartner;
        table.seed = seed;
        table.thinkMs = 0;
        table.dealAnimationMs = 0;
        options.table = table;
        std::string error;
        ASSERT_TRUE(server.Start(std::move(options), error)) << error;
    }

    // One whole deal with a fresh server; the trace's lines.
    std::vector<std::string> DealTrace(uint64_t seed)
    {
        // A server of its own, apart from the fixture's, so that no state is shared between the
        // compared runs. The checks are EXPECT because ASSERT needs a function returning void.
        gameserver::GameServer one;
        gameserver::GameServerOptions options;
        gameserver::TableOptions table;
        table.seed = seed;
        table.dealAnimationMs = 0;
        options.table = table;
        std::string error;
        EXPECT_TRUE(one.Start(std::move(options), error)) << error;
        TableClient client;
        Seen seen;
        seen.seated.resize(4);
        EXPECT_TRUE(client.Enter(one.Port()));
        client.Ready();
        EXPECT_TRUE(client.PlayDeal(seen));
        // The client may have read the result already; waiting for the server's own record of it
        // makes sure that the copied lines include the last one.
        EXPECT_TRUE(one.WaitForSent(1, 211080, 5000));
        std::vector<std::string> lines = one.TraceLines();
        one.Stop();
        return lines;
    }

    gameserver::GameServer server;
};

TEST_F(CardTableTest, AClientPlaysADealWithTheComputerSeatsToItsResult)
{
    Start(7);
    TableClient client;
    ASSERT_TRUE(client.Enter(server.Port()));
    // The game's own messages are taken with code 10.
    Bytes gameData(20 + 8);
    // The word at offset 16 gives the length of what follows the 20-byte head, here 8.
    PutI32(gameData.data() + 16, 8);
    Received answer;
    ASSERT_TRUE(client.Ask(229510, gameData, answer));
    EXPECT_EQ(answer.word1, kOk);
    client.Ready();
    Seen seen;
    seen.seated.resize(4);
    ASSERT_TRUE(client.PlayDeal(seen));
    ASSERT_TRUE(server.WaitForSent(1, 211080, 5000));
    // The message is evaluated only on failure, so front() is never called on an empty list.
    EXPECT_TRUE(server.Violations().empty()) << server.Violations().front().what;

    // The seated computer players, the four readies, the deal start, the play phase,
    // then plays and passes up to the result.
    const auto& seats = gameserver::DescribeTableSeats();
    // Guards the range of nine ids taken below and leaves room for at least the result after them.
    ASSERT_GE(seen.ids.size(), 10u);
    const std::vector<int32_t> opening(seen.ids.begin(), seen.ids.begin() + 9);
    EXPECT_EQ(opening, (std::vector<int32_t>{211011, 211011, 211011, 201160, 201160, 201160, 201160, 211040, 221168}));
    // Starts at seat 1: the client's own seat is not announced to it, which is why the opening
    // holds three 211011 and not four.
    for (int seat = 1; seat < 4; ++seat) {
        const NetPlayerRecord& got = seen.seated[static_cast<size_t>(seat)];
        const gameserver::SeatDescription& want = seats[static_cast<size_t>(seat)];
        EXPECT_EQ(got.userId, want.userId);
        EXPECT_STREQ(got.name, want.name.c_str());
        EXPECT_EQ(got.sex, want.sex);
        EXPECT_EQ(got.status, want.characterId);
    }
    // Skips the nine opening ids and stops before the last one, which is checked separately as the
    // result.
    for (size_t i = 9; i + 1 < seen.ids.size(); ++i)
        EXPECT_TRUE(seen.ids[i] == 221170 || seen.ids[i] == 223100) << seen.ids[i];
    EXPECT_EQ(seen.ids.back(), 211080);
    EXPECT_FALSE(seen.replyCodes.empty());
    for (int32_t code : seen.replyCodes)
        EXPECT_EQ(code, kOk);

    // Only the own 27 cards are dealt to the client.
    EXPECT_EQ(CountValidIds(seen.start.hand, kHandSize), kHandSize);
    EXPECT_EQ(CountValidIds(seen.start.partnerHand, kHandSize), 0);

    // The server's records judge: after every play and pass the client's hand is the
    // server's seat 0, every sent play moved exactly its cards, the result is the one
    // the server sent, and the points of the deal add up to 200.
    std::vector<TraceEntry> trace = server.Trace();
    std::vector<std::vector<int32_t>> serverHands;
    std::vector<int32_t> before;
    for (const TraceEntry& e : trace) {
        // Only sent entries that carry hands describe a step of the deal; the client's requests
        // are passed over.
        if (!e.sent || !e.hasHands)
            continue;
        std::vector<int32_t> own = e.hands[0];
        std::sort(own.begin(), own.end());
        if (e.id == 211040) {
            EXPECT_EQ(e.cards, kHandSize);
            before = own;
            continue;
        }
        serverHands.push_back(own);
        if (e.id == 221170 && e.actor == 0) {
            std::vector<int32_t> played = e.cardIds;
            std::sort(played.begin(), played.end());
            std::vector<int32_t> left;
            // set_difference needs both ranges sorted, hence the sorts above. With {3, 8, 15} held
            // and {8} played, {3, 15} must be left, which catches a card lost as well as one kept.
            std::set_difference(before.begin(), before.end(), played.begin(), played.end(), std::back_inserter(left));
            EXPECT_EQ(left, own);
        }
        // Moves on after passes and other seats' plays too, so the next own play is compared with
        // the hand directly before it.
        before = own;
    }
    // Must hold before the loop, which uses one index for both lists.
    ASSERT_EQ(serverHands.size(), seen.ownHands.size());
    for (size_t i = 0; i < serverHands.size(); ++i) {
        std::vector<int32_t> mine = seen.ownHands[i];
        std::sort(mine.begin(), mine.end());
        EXPECT_EQ(mine, serverHands[i]) << "after unit " << i;
    }
    ASSERT_EQ(seen.result.size(), sizeof(DealResultRecord));
    // The result has to be the last thing in the server's trace, byte for byte what the client
    // received.
    EXPECT_EQ(seen.result, trace.back().data);
    const auto result = As<DealResultRecord>(seen.result);
    EXPECT_EQ(result.sideTotals[0] + result.sideTotals[1], 200);
    // What some seats win the others lose, so the four changes cancel out.
    EXPECT_EQ(SumInts(result.base.scoreChange, 4), 0);
}

TEST_F(CardTableTest, TheSameSeedGivesTheSameTrace)
{
    const std::vector<std::string> first = DealTrace(11);
    const std::vector<std::string> again = DealTrace(11);
    const std::vector<std::string> other = DealTrace(12);
    ASSERT_FALSE(first.empty());
    // The whole traces are compared, so a trace line must not contain anything that differs
    // between runs, such as a port number. The other seed shows that the seed really reaches the
    // deal.
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
    EXPECT_EQ(first.back(), "send seat=0 notify=211080");
}

TEST_F(CardTableTest, WrongPlaysAreAnsweredWithATextAndNothingIsSent)
{
    Start(3);
    TableClient client;
    ASSERT_TRUE(client.Enter(server.Port()));
    // Sent before Ready, so the play is refused although it is built like a regular single.
    PlayRecord early{};
    early.seat = 0;
    StartCombo(early.play, kPlaySingle, BeatMaskOfType(kPlaySingle), 2);
    AppendComboCard(early.play, 0);
    Received reply;
    ASSERT_TRUE(client.Ask(221080, Of(early, PlayRequestSize(1)), reply));
    EXPECT_EQ(reply.word1, 60031) << "no deal runs yet";
    client.Ready();

    // Stays 0 if the callback never runs; the check after the deal relies on that.
    size_t refusedAt = 0;
    auto wrongPlays = [&](TableClient& c) {
        CardCombo hint;
        // A seat that leads must have something to play; only a seat that follows may be without a
        // hint.
        ASSERT_TRUE(c.HintPlay(hint) || !c.Leading());
        // Finds the lowest id missing from the hand: with 0, 1 and 3 held it stops at 2.
        int32_t notHeld = 0;
        while (std::count(c.Hand().begin(), c.Hand().end(), notHeld))
            ++notHeld;
        struct Wrong {
            const char* name;
            PlayRecord play;
        };
        std::vector<Wrong> wrongs;
        PlayRecord base{};
        base.seat = 0;
        StartCombo(base.play, kPlaySingle, BeatMaskOfType(kPlaySingle), 20);
        AppendComboCard(base.play, notHeld);
        wrongs.push_back({"a card the seat does not hold", base});
        PlayRecord other = base;
        other.play = hint;
        other.seat = 1;
        wrongs.push_back({"the record names another seat", other});
        PlayRecord lying = base;
        lying.play = hint;
        lying.play.value += 50;
        wrongs.push_back({"a value the cards do not have", lying});
        PlayRecord twice = base;
        StartCombo(twice.play, kPlayPair, BeatMaskOfType(kPlayPair), 3);
        AppendComboCard(twice.play, c.Hand().front());
        AppendComboCard(twice.play, c.Hand().front());
        wrongs.push_back({"one card counted twice", twice});
        // Taken before the first wrong play, so it is the index where the refusals begin in the
        // trace.
        refusedAt = server.Trace().size();
        for (const Wrong& w : wrongs) {
            Received answer;
            ASSERT_TRUE(c.Ask(221080, Of(w.play, PlayRequestSize(w.play.play.count)), answer)) << w.name;
            EXPECT_EQ(answer.word1, 60031) << w.name;
            // The text has at least one character and ends with a zero byte.
            ASSERT_GE(answer.data.size(), 2u) << w.name;
            EXPECT_EQ(answer.data.back(), 0) << w.name;
        }
        // A pass is wrong only while leading. When following it would be accepted and use up the
        // turn, so it is left out then.
        if (c.Leading()) {
            PassRecord pass{};
            Bytes body = Of(pass);
            body.resize(56);
            Received answer;
            ASSERT_TRUE(c.Ask(223000, body, answer));
            EXPECT_EQ(answer.word1, 60031) << "a pass while leading";
        }
    };
    Seen seen;
    seen.seated.resize(4);
    ASSERT_TRUE(client.PlayDeal(seen, wrongPlays));
    for (int32_t code : seen.replyCodes)
        EXPECT_EQ(code, kOk);

    // Between the refusals only the client's requests and their replies went by.
    std::vector<TraceEntry> trace = server.Trace();
    ASSERT_GT(refusedAt, 0u);
    // Walks to the kOk reply that accepts the real move. Up to there the server may have sent
    // nothing but 60031 replies; a notification in between would mean that a refused request
    // reached the table.
    size_t i = refusedAt;
    for (; i < trace.size() && !(trace[i].sent && trace[i].kind == 2 && trace[i].id == kOk); ++i)
        EXPECT_TRUE(!trace[i].sent || (trace[i].kind == 2 && trace[i].id == 60031)) << gameserver::Describe(trace[i]);
    // Shows that the walk ended at the accepted move and not at the end of the trace.
    EXPECT_LT(i, trace.size());
}

// Reads notifications until one with the id came; false when the time ran out.
bool ReadUntil(ChannelClient& client, int32_t id, Received& post)
{
    // Notifications with other ids are read and dropped, so successive calls must ask for ids in
    // the order the server sends them. At most 500 are read.
    for (int step = 0; step < 500; ++step)
        if (!client.NextPost(post) || post.word1 == id)
            return post.word1 == id;
    return false;
}

TEST_F(CardTableTest, AClientEnteringARunningTableGetsItsSnapshot)
{
    Start(5);
    TableClient first;
    ASSERT_TRUE(first.Enter(server.Port()));
    first.Ready();
    Received post;
    // The play phase must have begun before the second client tries, so that it meets a running
    // deal.
    ASSERT_TRUE(ReadUntil(first.Channel(), 221168, post));

    // While the seat's client is there, nobody else takes it.
    TableClient second;
    // Only the channel is connected here; calling Enter would send a seat request that is meant to
    // be refused and hide its reply code.
    ASSERT_TRUE(second.Channel().Connect(server.Port()));
    EnterGameRecord enter{};
    enter.userId = gameserver::kPersonUserId;
    enter.seat = 0;
    Received reply;
    ASSERT_TRUE(second.Ask(200110, Of(enter), reply));
    EXPECT_EQ(reply.word1, 60031);
    enter.seat = 2;
    ASSERT_TRUE(second.Ask(200110, Of(enter), reply));
    EXPECT_EQ(reply.word1, 60031) << "a computer seat";

    // Once it is gone, the seat's player comes back to the running deal.
    first.Channel().Close();
    enter.seat = 0;
    // The server notices the closed connection in its own time, so refusals are tolerated until
    // the seat is free, for at most 500 attempts.
    for (int attempt = 0; attempt < 500 && reply.word1 != 210200; ++attempt)
        ASSERT_TRUE(second.Ask(200110, Of(enter), reply));
    ASSERT_EQ(reply.word1, 210200);
    ASSERT_TRUE(ReadUntil(second.Channel(), 211160, post));
    ASSERT_EQ(post.data.size(), sizeof(TableSnapshot));
    const auto snapshot = As<TableSnapshot>(post.data);
    std::vector<int32_t> hand;
    for (const CardRecord& card : snapshot.cards) {
        // Cards in state 1 belong to a hand. Those of seat 0 are collected with their ids, those
        // of other seats must be hidden as -1.
        if (card.state == 1 && card.owner == 0) {
            hand.push_back(card.id);
        } else if (card.state == 1) {
            EXPECT_EQ(card.id, -1) << "another seat's card";
        }
    }
    std::sort(hand.begin(), hand.end());
    std::vector<TraceEntry> trace = server.Trace();
    // Searches from the end for the newest entry with hands. Seat 0 has played nothing, so its
    // hand there must equal the one in the snapshot, whatever the other seats did meanwhile.
    auto last = std::find_if(trace.rbegin(), trace.rend(), [](const TraceEntry& e) { return e.hasHands; });
    ASSERT_NE(last, trace.rend());
    std::vector<int32_t> held = last->hands[0];
    std::sort(held.begin(), held.end());
    EXPECT_EQ(hand, held);
}

TEST_F(CardTableTest, APersonWhoDoesNothingIsPlayedForWhenTheTimeRunsOut)
{
    Start(9, true);
    TableClient client;
    ASSERT_TRUE(client.Enter(server.Port()));
    client.Ready();
    int ownMoves = 0;
    Received post;
    int32_t next = -1;
    int32_t firstTurn = -1;
    for (int step = 0; step < 2000; ++step) {
        // The client sends no move of its own. After the clock is moved by 60000, the next
        // notification must be a play or a pass made for seat 0.
        if (next == 0) {
            // Server time stands still until the turn's time and its grace are over.
            server.AdvanceTime(60000);
            ASSERT_TRUE(client.Channel().NextPost(post));
            ASSERT_TRUE(post.word1 == 221170 || post.word1 == 223100) << post.word1;
            EXPECT_EQ(post.word1 == 221170 ? As<PlayRecord>(post.data).seat : As<PassRecord>(post.data).seat, 0);
            ++ownMoves;
        } else {
            ASSERT_TRUE(client.Channel().NextPost(post));
        }
        // Cleared for each notification, so the clock is moved once per own turn and not again for
        // a message that names no seat.
        next = -1;
        if (post.word1 == 211080)
            break;
        if (post.word1 == 211040)
            firstTurn = As<DealStartRecord>(post.data).turnSeat;
        else if (post.word1 == 221168)
            next = firstTurn;
        else if (post.word1 == 221170)
            next = As<PlayRecord>(post.data).nextSeat;
        else if (post.word1 == 223100)
            next = As<PassRecord>(post.data).nextSeat;
    }
    // The loop also ends when its 2000 steps are used up, so the result has to be checked here.
    EXPECT_EQ(post.word1, 211080);
    EXPECT_GT(ownMoves, 0);
}

TEST_F(CardTableTest, WithTheShowPartnerOptionTheDealStartHoldsThePartnersCards)
{
    for (const bool show : {false, true}) {
        SCOPED_TRACE(show);
        // The fixture's server is used for both rounds and must be stopped before it starts again;
        // in the first round this stops a server that has not been started.
        server.Stop();
        Start(4, false, show);
        TableClient client;
        ASSERT_TRUE(client.Enter(server.Port()));
        client.Ready();
        Received post;
        ASSERT_TRUE(ReadUntil(client.Channel(), 211040, post));
        const auto start = As<DealStartRecord>(post.data);
        EXPECT_EQ(CountValidIds(start.hand, kHandSize), kHandSize);
        std::vector<int32_t> partner(start.partnerHand, start.partnerHand + kHandSize);
        // Removing the -1 slots leaves an empty list when the option is off, which is what the
        // comparison below expects.
        partner.erase(std::remove(partner.begin(), partner.end(), -1), partner.end());
        std::sort(partner.begin(), partner.end());
        std::vector<TraceEntry> trace = server.Trace();
        auto dealt = std::find_if(trace.begin(), trace.end(), [](const TraceEntry& e) { return e.id == 211040; });
        ASSERT_NE(dealt, trace.end());
        // The partner of seat 0 sits at seat 2.
        std::vector<int32_t> held = dealt->hands[2];
        std::sort(held.begin(), held.end());
        EXPECT_EQ(partner, show ? held : std::vector<int32_t>{});
        EXPECT_EQ(dealt->partnerCards, show ? kHandSize : 0);
    }
}

// Requests no client of ours would send: every one is refused with a text, the
// table stays as it was and the deal still runs to its end.
TEST_F(CardTableTest, MalformedRequestsAreRefusedAndTheDealGoesOn)
{
    Start(8);
    TableClient client;
    ASSERT_TRUE(client.Channel().Connect(server.Port()));
    // The resize cuts the record or extends it with zeros: 20 bytes end before the seat, while 108
    // is also the size of the valid request further down.
    auto enterAt = [](int32_t userId, int32_t seat, size_t size) {
        EnterGameRecord enter{};
        enter.userId = userId;
        enter.seat = seat;
        Bytes body = Of(enter);
        body.resize(size);
        return body;
    };
    const struct {
        const char* name;
        int32_t id;
        Bytes body;
    } refused[] = {
        {"an empty enter", 200110, Bytes()},
        {"an enter cut before the seat", 200110, enterAt(gameserver::kPersonUserId, 0, 20)},
        {"a seat beyond the table", 200110, enterAt(gameserver::kPersonUserId, 7, 108)},
        {"a negative seat", 200110, enterAt(gameserver::kPersonUserId, -1, 108)},
        {"the largest seat", 200110, enterAt(gameserver::kPersonUserId, INT32_MAX, 108)},
        {"user id 0", 200110, enterAt(0, 0, 108)},
        {"a play before entering", 221080, Bytes(64)},
        {"a pass before entering", 223000, Bytes(56)},
    };
    // All of these go over one connection, and the valid enter after them uses it too, so a
    // refusal must leave the connection usable and the seat free.
    for (const auto& r : refused) {
        Received reply;
        ASSERT_TRUE(client.Ask(r.id, r.body, reply)) << r.name;
        EXPECT_EQ(reply.word1, 60031) << r.name;
    }
    Received reply;
    ASSERT_TRUE(client.Ask(200110, enterAt(gameserver::kPersonUserId, 0, 108), reply));
    ASSERT_EQ(reply.word1, 210200);
    client.Ready();

    auto atOwnTurn = [&](TableClient& c) {
        PlayRecord huge{};
        huge.seat = 0;
        StartCombo(huge.play, kPlaySingle, BeatMaskOfType(kPlaySingle), 5);
        huge.play.count = kComboMaxCards;  // claims 64 cards, sends one
        huge.play.cards[0] = c.Hand().front();
        // Copied from the play above, so it differs only in the count.
        PlayRecord negative = huge;
        negative.play.count = -5;
        // The bytes beyond the record are 0xFF, so the body is too long and its tail is not zero.
        Bytes longer = Of(huge);
        longer.resize(1000, 0xFF);
        const struct {
            const char* name;
            int32_t id;
            Bytes body;
        } wrong[] = {
            {"a play of 64 cards cut after one", 221080, Of(huge, PlayRequestSize(1))},
            {"a negative card count", 221080, Of(negative, PlayRequestSize(1))},
            {"a play longer than its record", 221080, longer},
            {"a play cut inside its head", 221080, Bytes(30, 0)},
            {"a pass cut before its seat", 223000, Bytes(4, 0)},
        };
        for (const auto& w : wrong) {
            Received answer;
            ASSERT_TRUE(c.Ask(w.id, w.body, answer)) << w.name;
            EXPECT_EQ(answer.word1, 60031) << w.name;
        }
    };
    Seen seen;
    seen.seated.resize(4);
    ASSERT_TRUE(client.PlayDeal(seen, atOwnTurn));
    EXPECT_EQ(seen.ids.back(), 211080);
    for (int32_t code : seen.replyCodes)
        EXPECT_EQ(code, kOk);
}

TEST_F(CardTableTest, TheNextDealCarriesTheScoresOn)
{
    Start(21);
    TableClient client;
    ASSERT_TRUE(client.Enter(server.Port()));
    std::vector<DealResultRecord> results;
    std::vector<DealStartRecord> starts;
    // The same client gets ready again for the second deal, while Seen is new each time so that
    // the ids and hands of the deals don't mix.
    for (int deal = 0; deal < 2; ++deal) {
        client.Ready();
        Seen seen;
        seen.seated.resize(4);
        ASSERT_TRUE(client.PlayDeal(seen)) << deal;
        starts.push_back(seen.start);
        results.push_back(As<DealResultRecord>(seen.result));
    }
    EXPECT_EQ(starts[0].boutNumber, 1);
    EXPECT_EQ(starts[1].boutNumber, 2);
    EXPECT_GE(starts[0].turnedCard, 0) << "the first deal turns a card for the lead";
    EXPECT_EQ(starts[1].turnedCard, -1);
    // A seat with 10 before the first deal and a change of 3 must start the second with 13.
    for (int seat = 0; seat < 4; ++seat)
        EXPECT_EQ(results[1].base.scoreBefore[seat], results[0].base.scoreBefore[seat] + results[0].base.scoreChange[seat])
            << seat;
}

}  // namespace

TEST_F(CardTableTest, AChatLineComesBackToTheTableAsThePlayersLine)
{
    Start(3);
    TableClient client;
    ASSERT_TRUE(client.Enter(server.Port()));
    // The user id goes to offset 0 and the text to offset 48; the zeros left after the text end
    // it.
    Bytes body(128);
    PutI32(body.data(), gameserver::kPersonUserId);
    const std::string text = "hello table";
    std::copy(text.begin(), text.end(), body.begin() + 48);
    Received none;
    bool timedOut = false;
    // No reply is awaited; the line comes back as notification 211200.
    client.Channel().Request(201211, body, false, none, timedOut);

    Received post;
    ASSERT_TRUE(ReadUntil(client.Channel(), 211200, post));
    // A 36-byte head and at least one byte of text, so the reads below stay inside the body.
    ASSERT_GE(post.data.size(), 37u);
    EXPECT_EQ(GetI32(post.data.data()), gameserver::kPersonUserId);
    EXPECT_EQ(GetI32(post.data.data() + 8), 8) << "a player's line";
    EXPECT_STREQ(reinterpret_cast<const char*>(post.data.data() + 36), "<c=0>hello table\r\n");
}

TEST_F(CardTableTest, AskingWhetherADealRunsBeforeClosingIsAnsweredByTheTable)
{
    Start(4);
    TableClient client;
    ASSERT_TRUE(client.Enter(server.Port()));
    Received reply;
    // Asked before Ready, when no deal can be running; the same request after 211040 has to get
    // the other answer.
    ASSERT_TRUE(client.Ask(201130, Bytes(32), reply));
    EXPECT_EQ(reply.word1, kOk) << "no deal yet: the client may leave at once";
    client.Ready();
    Received post;
    ASSERT_TRUE(ReadUntil(client.Channel(), 211040, post));
    ASSERT_TRUE(client.Ask(201130, Bytes(32), reply));
    EXPECT_EQ(reply.word1, 210030) << "a deal runs: the client confirms first";
    EXPECT_EQ(reply.data.size(), 4u) << "the room options word";
}
