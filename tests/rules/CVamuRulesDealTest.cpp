/*
 * Exercises one table of the card game from the shuffle to the settled result, mostly through the
 * fixture's table_ and direct reads and writes of its snapshot in Own(). A deal has to be started
 * first, which also puts a seat on turn. A play then goes through ValidatePlay, ApplyPlay and
 * AfterPlay in that order, a pass through ValidatePass and Pass, and these calls write the next
 * seat and the trick's outcome back into the caller's record. Tests that need a certain position
 * move cards or set points by hand. The last test plays whole deals on tables of its own.
 */
#include "rules/CVamuRules.h"

#include "tests/rules/RulesFixture.h"

#include "rules/ComboTypes.h"

#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using Deal = table_test::RulesTest;

TEST_F(Deal, TheFirstDealTurnsTheFifteenthCardOfItsSeat)
{
    StartFirstDeal();
    const int seat = table_.TurnedCardSeat();
    ASSERT_TRUE(IsValidSeat(seat));
    int received = 0;
    int fifteenth = -1;
    // Own().cards is in dealing order. The owner test comes first in the condition, so only this
    // seat's cards are counted, and the count meets 15 once because a seat receives 27.
    for (const CardRecord& card : Own().cards)
        if (card.owner == seat && ++received == 15)
            fifteenth = card.id;
    EXPECT_EQ(table_.TurnedCard(), fifteenth);
    EXPECT_EQ(table_.LeadSeat(), seat);
    EXPECT_EQ(table_.TurnSeat(), seat);
    EXPECT_EQ(table_.TurnTimeoutMs(), (40u + 3 + 1) * 1000);
    EXPECT_TRUE(table_.CheckDeck());
    EXPECT_EQ(Own().cardsDealt, 108);
    for (int s = 0; s < 4; ++s)
        EXPECT_EQ(table_.CardsInHand(s), 27);
    EXPECT_EQ(table_.Status() & kStatusThrowing, kStatusThrowing);

    DealStartRecord start;
    ASSERT_EQ(table_.BuildDealStart(&start, sizeof start, seat, false), 532);
    EXPECT_EQ(start.turnedCard, fifteenth);
    EXPECT_EQ(start.turnedCardSeat, seat);
    EXPECT_EQ(start.turnSeconds, 40);

    // Later deals turn no card and start at the decided seat.
    table_.EndDeal(0, 0);
    table_.SetNextStartSeat(1);
    int out = -1;
    ASSERT_EQ(table_.StartBout(out, BoutParams{}), 1);
    EXPECT_EQ(table_.TurnedCard(), -1);
    EXPECT_EQ(table_.TurnedCardSeat(), -1);
    EXPECT_EQ(table_.StartSeat(), 1);
    EXPECT_EQ(table_.LeadSeat(), 1);
    // The first card goes to the start seat, the next ones to the seats before it.
    EXPECT_EQ(Own().cards[0].owner, 1);
    // Seats run downwards and wrap at 0: 1, then 0, then 3.
    EXPECT_EQ(Own().cards[1].owner, 0);
    EXPECT_EQ(Own().cards[2].owner, 3);
    ASSERT_EQ(table_.BuildDealStart(&start, sizeof start, 1, false), 532);
    EXPECT_EQ(start.turnedCard, -1);
    EXPECT_EQ(start.turnedCardSeat, -1);
}

// The point-card log's unused pairs are {-1, -1} in every deal's start record and
// snapshot, the table's first deal (whose record is made on first use) included.
TEST_F(Deal, EveryDealStartsWithAnEmptyPointCardLog)
{
    StartFirstDeal();
    for (int bout = 1; bout <= 2; ++bout) {
        SCOPED_TRACE(testing::Message() << "bout " << bout);
        DealStartRecord start;
        ASSERT_EQ(table_.BuildDealStart(&start, sizeof start, 0, false), 532);
        std::vector<unsigned char> snapshot(sizeof(TableSnapshot));
        ASSERT_GT(table_.BuildSnapshot(snapshot.data(), static_cast<int>(snapshot.size()), 0, false), 0);
        // The snapshot begins with the deal's start record, so its log can be read in place.
        // header refers into the vector and is good only as long as snapshot lives.
        const auto& header = *reinterpret_cast<const DealStartRecord*>(snapshot.data());
        // The marker has to be -1, since 0 is both a valid seat and a valid card id, and a
        // zero-filled pair would read as card 0 at seat 0.
        for (int i = 0; i < kPointCardLog; ++i) {
            EXPECT_EQ(start.pointLog[i].seat, -1) << i;
            EXPECT_EQ(start.pointLog[i].cardId, -1) << i;
            EXPECT_EQ(header.pointLog[i].seat, -1) << i;
            EXPECT_EQ(header.pointLog[i].cardId, -1) << i;
        }
        EXPECT_EQ(start.pointLogCount, 0);
        EXPECT_EQ(header.pointLogCount, 0);
        table_.EndDeal(0, 0);
        int out = -1;
        ASSERT_EQ(table_.StartBout(out, BoutParams{}), 1);
    }
}

TEST_F(Deal, ServerSettingsSetTheTurnLengths)
{
    // The settings are written before the deal starts, so that they are there when the table reads
    // them. throwtime sets FirstPlaySeconds, here 25, and firstthrowtime sets TurnSeconds, here
    // 12, so mind which key feeds which value.
    ASSERT_TRUE(platform::IniWriteString("VaMuSvr.ini", "throwwait", "throwtime", "25"));
    ASSERT_TRUE(platform::IniWriteString("VaMuSvr.ini", "throwwait", "firstthrowtime", "12"));
    StartFirstDeal();
    EXPECT_EQ(table_.FirstPlaySeconds(), 25);
    EXPECT_EQ(table_.TurnSeconds(), 12);
    EXPECT_EQ(table_.TurnTimeoutMs(), (25u + 3 + 1) * 1000);
    for (int seat = 0; seat < 4; ++seat)
        EXPECT_EQ(Own().seats[seat].turnSeconds, 12);
}

TEST_F(Deal, TheShuffleIsAPermutationAndDealingStopsAtTheDeckEnd)
{
    StartFirstDeal();
    std::vector<int> seen(108, 0);
    for (int k = 0; k < 108; ++k) {
        ++seen[Own().cards[k].id];
        EXPECT_EQ(Own().cards[k].value, CardValue(Own().cards[k].id, 0));
    }
    for (int n : seen)
        EXPECT_EQ(n, 1);
    // A copy, not a reference: the refused DealCard must leave each byte of the record as it was,
    // and the copy later gives back the card id overwritten below.
    const TableSnapshot before = Own();
    EXPECT_EQ(table_.DealCard(2), -1);
    EXPECT_EQ(std::memcmp(&before, &Own(), sizeof before), 0);
    EXPECT_EQ(table_.CardsInHand(2), 27);

    // One card too few or too many of a kind fails the deck check.
    Own().cards[5].id = Own().cards[6].id;
    EXPECT_FALSE(table_.CheckDeck());
    Own().cards[5].id = before.cards[5].id;
    EXPECT_TRUE(table_.CheckDeck());
    // Ids 54 apart are the same card in the two packs, such as 10 and 64, and the remainder wraps
    // the upper half back to the lower. CheckDeck counts kinds, not ids, so it accepts this deck
    // although one id now occurs twice.
    Own().cards[5].id = (Own().cards[5].id + 54) % 108;  // the same card again
    EXPECT_TRUE(table_.CheckDeck());
    Own().cards[5].id = -1;
    EXPECT_FALSE(table_.CheckDeck());
}

TEST_F(Deal, MovingCardsBetweenSeats)
{
    StartFirstDeal();
    int hand[27];
    Hand(0, hand);
    EXPECT_FALSE(table_.MoveCard(1, 2, hand[0]));  // not seat 1's
    EXPECT_FALSE(table_.MoveCard(0, 2, -1));
    EXPECT_FALSE(table_.MoveCard(0, 9, hand[0]));
    EXPECT_TRUE(table_.MoveCard(0, 2, hand[0]));
    EXPECT_EQ(table_.CardsInHand(0), 26);
    EXPECT_EQ(table_.CardsInHand(2), 28);
    EXPECT_TRUE(table_.AllInHandOfSeat(2, hand, 1));
    EXPECT_FALSE(table_.AllInHandOfSeat(0, hand, 2));
    EXPECT_TRUE(table_.SetCardState(hand[1], 0, 3));
    EXPECT_FALSE(table_.AllInHandOfSeat(0, hand + 1, 1));
    EXPECT_EQ(table_.FindCardRecord(200), nullptr);
}

// A seat's first pair: two cards of one face value (not jokers needed).
std::vector<int> FindPair(const int* hand, int n)
{
    // Stops at the first card that has an equal later in the hand; suits do not matter. There are
    // 15 faces with both jokers counted, so 27 cards must repeat one, and the empty result is left
    // for shorter hands.
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (CardValue(hand[i], 0) == CardValue(hand[j], 0))
                return {hand[i], hand[j]};
    return {};
}

TEST_F(Deal, PlayValidationTrustsNothingFromThePeer)
{
    StartFirstDeal();
    const int seat = table_.TurnSeat();
    int hand[27];
    Hand(seat, hand);
    const std::vector<int> pair = FindPair(hand, 27);
    ASSERT_EQ(pair.size(), 2u);

    // Both requests must pass unchanged first. Only then does a refusal below come from the one
    // change made to a copy of them.
    const PlayRecord single = Request(seat, {hand[0]}, kPlaySingle);
    ASSERT_EQ(single.play.type, kPlaySingle);
    EXPECT_TRUE(table_.ValidatePlay(single));
    const PlayRecord goodPair = Request(seat, pair, kPlayPair);
    ASSERT_EQ(goodPair.play.type, kPlayPair);
    EXPECT_TRUE(table_.ValidatePlay(goodPair));

    int other[27];
    Hand(table_.PreviousSeat(seat), other);

    struct Case {
        const char* what;
        PlayRecord request;
    };
    std::vector<Case> cases;
    auto with = [&](const char* what, PlayRecord r, auto change) {
        change(r);
        cases.push_back({what, r});
    };
    with("one card twice as a pair", goodPair, [&](PlayRecord& r) { r.play.cards[1] = r.play.cards[0]; });
    with("a gap hides a second card", single, [&](PlayRecord& r) {
        r.play.cards[2] = hand[1];
    });
    with("a gap before an unchecked card", single, [&](PlayRecord& r) {
        r.play.count = 3;
        r.play.cards[1] = -1;
        r.play.cards[2] = hand[1];
    });
    with("count 0", single, [](PlayRecord& r) { r.play.count = 0; });
    with("count 28", single, [](PlayRecord& r) { r.play.count = 28; });
    with("negative count", single, [](PlayRecord& r) { r.play.count = -1; });
    with("a card of another seat", single, [&](PlayRecord& r) { r.play.cards[0] = other[0]; });
    with("no card id", single, [](PlayRecord& r) { r.play.cards[0] = 500; });
    // Type, value and mask sent by the peer have to agree with what the cards themselves read as.
    // The mask 0x7fff would claim to beat every type.
    with("a wrong value", single, [](PlayRecord& r) { r.play.value += 1; });
    with("a wrong type", single, [](PlayRecord& r) { r.play.type = kPlayPair; });
    with("a wrong mask", single, [](PlayRecord& r) { r.play.beatMask = 0x7fff; });
    with("another seat", single, [&](PlayRecord& r) { r.seat = table_.PreviousSeat(seat); });
    with("a bad seat", single, [](PlayRecord& r) { r.seat = 7; });
    // Entry 63 is the end of the card array, so the scan for stray ids has to cover the whole of
    // it and not just a hand's 27 entries.
    with("the last entry set", single, [&](PlayRecord& r) { r.play.cards[63] = hand[5]; });
    for (const Case& c : cases)
        EXPECT_FALSE(table_.ValidatePlay(c.request)) << c.what;

    // The seat is read at byte 12; the table number at 8 means nothing here.
    PlayRecord moved = single;
    // tableNumber gets the seat that is on turn and seat the wrong one, so code that took the seat
    // from tableNumber would accept this record.
    moved.tableNumber = seat;
    moved.seat = table_.PreviousSeat(seat);
    EXPECT_FALSE(table_.IsTurnOf(moved));
    EXPECT_TRUE(table_.IsTurnOf(single));

    // Outside the throw phase nothing is valid.
    table_.SetStatus(kStatusDealRunning);
    EXPECT_FALSE(table_.ValidatePlay(single));
    EXPECT_FALSE(table_.IsTurnOf(single));
    table_.EnterThrowPhase();
    EXPECT_EQ(table_.Status(), kStatusThrowing);
    EXPECT_TRUE(table_.ValidatePlay(single));
}

TEST_F(Deal, PlaysAndPassesMoveTheTurnAndTheTrick)
{
    StartFirstDeal();
    const int seat = table_.TurnSeat();
    int hand[27];
    Hand(seat, hand);
    PassRecord leadingPass{};
    leadingPass.seat = seat;
    EXPECT_FALSE(table_.ValidatePass(leadingPass));
    EXPECT_EQ(table_.Pass(leadingPass), -1);  // a pass while leading changes nothing
    EXPECT_EQ(table_.TurnSeat(), seat);
    EXPECT_EQ(Own().passCount[seat], 0);

    // Lead the highest single of the hand.
    int best = 0;
    for (int i = 1; i < 27; ++i)
        if (CardOrder(hand[i], table_.GetLevelFace(), 0) > CardOrder(hand[best], table_.GetLevelFace(), 0))
            best = i;
    PlayRecord play = Request(seat, {hand[best]}, kPlaySingle);
    ASSERT_TRUE(table_.ValidatePlay(play));
    // The test drives the clock itself. The four seconds must pass between the deal and ApplyPlay,
    // which books them as the seat's usedSeconds.
    AdvanceMs(4'000);
    EXPECT_EQ(table_.ApplyPlay(play), 0);
    EXPECT_EQ(Own().lastPlaySeat, seat);
    EXPECT_EQ(Own().seats[seat].usedSeconds, 4);
    const CardRecord* card = table_.FindCardRecord(hand[best]);
    EXPECT_EQ(card->state, 2);
    EXPECT_EQ(card->position, 0);
    EXPECT_EQ(card->playCount, 1);
    EXPECT_EQ(table_.CardsInHand(seat), 26);
    EXPECT_EQ(Own().trickPoints, std::max(0, CardPoints(hand[best], 0)));
    EXPECT_EQ(table_.AfterPlay(play), 0);
    const int next = table_.PreviousSeat(seat);
    EXPECT_EQ(play.nextSeat, next);
    EXPECT_EQ(play.nextSeconds, 30);
    EXPECT_EQ(table_.TurnSeat(), next);

    // Everybody passes: the trick goes to the leader, who leads again.
    PassRecord pass{};
    // The first two passes hand the turn on; the third leaves no other seat to answer and closes
    // the trick. The record is cleared for each pass, so the values checked afterwards come from
    // the third alone.
    for (int i = 0; i < 3; ++i) {
        pass = PassRecord{};
        pass.seat = table_.TurnSeat();
        ASSERT_TRUE(table_.ValidatePass(pass));
        ASSERT_EQ(table_.Pass(pass), 0);
    }
    EXPECT_EQ(pass.trickWinner, seat);
    EXPECT_EQ(pass.newTrick, 1);
    EXPECT_EQ(pass.nextSeat, seat);
    EXPECT_EQ(table_.TurnSeat(), seat);
    EXPECT_EQ(Own().lastPlaySeat, -1);
    EXPECT_EQ(Own().newTrick, 1);
    EXPECT_EQ(card->state, 3);
    EXPECT_EQ(Own().latestPlay[seat][0], hand[best]);
    EXPECT_EQ(Own().seats[seat].pointsWon, std::max(0, CardPoints(hand[best], 0)));
    EXPECT_EQ(Own().passCount[next], 1);
}

TEST_F(Deal, WhenTheTrickWinnerIsOutItsPartnerLeads)
{
    StartFirstDeal();
    const int seat = table_.TurnSeat();
    int hand[27];
    Hand(seat, hand);
    for (int i = 1; i < 27; ++i) {  // keep one card
        ASSERT_TRUE(table_.MoveCard(seat, table_.PreviousSeat(seat), hand[i]));
    }
    PlayRecord play = Request(seat, {hand[0]}, kPlaySingle);
    ASSERT_TRUE(table_.ValidatePlay(play));
    table_.ApplyPlay(play);
    EXPECT_EQ(table_.AfterPlay(play), 0);
    EXPECT_EQ(play.finishPosition, 1);
    EXPECT_EQ(table_.SeatOfPosition(1), seat);
    EXPECT_EQ(table_.SeatOfPosition(2), -1);
    PassRecord pass{};
    for (int i = 0; i < 3; ++i) {
        pass = PassRecord{};
        pass.seat = table_.TurnSeat();
        ASSERT_EQ(table_.Pass(pass), 0);
    }
    EXPECT_EQ(pass.trickWinner, seat);
    EXPECT_EQ(pass.nextSeat, table_.PartnerSeat(seat));
    EXPECT_EQ(table_.TurnSeat(), table_.PartnerSeat(seat));
}

// Seat 0 goes out first with its side's points set beforehand.
class EarlyEnd : public table_test::RulesTest, public ::testing::WithParamInterface<int> {};

// Seats 0 and 2 play together and have 60 + 40 = 100 points. When seat 0 goes out first, the deal
// ends at once if the other side has 31 and goes on if it has 30.
TEST_P(EarlyEnd, FirstOutWithAHundredEndsOnlyAboveThirtyForTheOthers)
{
    const int others = GetParam();
    SeatFour();
    table_.SetNextStartSeat(0);
    int out = -1;
    ASSERT_EQ(table_.StartBout(out, BoutParams{}), 1);
    table_.SetTurn(0, 30);
    int hand[27];
    Hand(0, hand);
    int keep = 0;
    // The card kept must be worth no points, or the play would add to the totals set below. The
    // loop needs no bound: only the 24 fives, tens and kings of the two packs score, so 27 cards
    // include at least three that do not.
    while (CardPoints(hand[keep], 0) != 0)
        ++keep;
    for (int i = 0; i < 27; ++i) {
        if (i != keep) {
            ASSERT_TRUE(table_.MoveCard(0, 1, hand[i]));
        }
    }
    Own().seats[0].pointsWon = 60;
    Own().seats[2].pointsWon = 40;
    Own().seats[1].pointsWon = others;
    PlayRecord play = Request(0, {hand[keep]}, kPlaySingle);
    ASSERT_TRUE(table_.ValidatePlay(play));
    table_.ApplyPlay(play);
    const int over = table_.AfterPlay(play);
    EXPECT_EQ(play.finishPosition, 1);
    // nextSeat is 3 in both branches, so it does not tell whether the deal is over; the return
    // value of AfterPlay and ResultKind do.
    if (others > 30) {
        EXPECT_EQ(over, 1);
        EXPECT_EQ(table_.ResultKind(), 1);
        EXPECT_EQ(table_.WinningSeat(), 0);
        EXPECT_EQ(play.nextSeat, 3);
    } else {
        EXPECT_EQ(over, 0);
        EXPECT_EQ(table_.ResultKind(), -1);
        EXPECT_EQ(play.nextSeat, 3);
    }
}

INSTANTIATE_TEST_SUITE_P(Points, EarlyEnd, ::testing::Values(30, 31));

TEST_F(Deal, ResetBetweenDealsKeepsTheHistoryAndTheSeatSeconds)
{
    StartFirstDeal();
    Own().history[2][0] = 8;
    Own().historyTotals[2] = 8;
    Own().seats[1].turnSeconds = 17;
    Own().levelFace = 5;
    table_.SetNextStartSeat(3);
    // Reset(false) clears what belongs to one deal, such as cards, won points, trick and log, and
    // keeps what spans deals: history, seat seconds, level face and the next start seat.
    table_.Reset(false);
    EXPECT_EQ(Own().history[2][0], 8);
    EXPECT_EQ(Own().historyTotals[2], 8);
    EXPECT_EQ(Own().seats[1].turnSeconds, 17);
    EXPECT_EQ(Own().levelFace, 5);
    EXPECT_EQ(table_.NextStartSeat(), 3);
    EXPECT_EQ(Own().cardsDealt, 0);
    EXPECT_EQ(Own().cards[0].state, 0);
    EXPECT_EQ(Own().seats[0].pointsWon, 0);
    EXPECT_EQ(Own().lastPlaySeat, -1);
    EXPECT_EQ(Own().newTrick, 1);
    EXPECT_EQ(Own().header.pointLogCount, 0);
    EXPECT_EQ(Own().header.pointLog[0].seat, -1);
    EXPECT_EQ(table_.CardsInHand(0), 0);

    table_.ClearTableState();
    EXPECT_EQ(Own().history[2][0], 0);
    EXPECT_EQ(table_.TurnSeconds(), 30);
    table_.Reset(true);
    EXPECT_EQ(table_.NextStartSeat(), -1);
    EXPECT_EQ(Own().levelFace, 1);
    EXPECT_EQ(Own().seats[1].turnSeconds, 30);
}

// One complete deal: every seat plays the cheapest play that the hint search finds
// (or passes), every play is checked, and the result adds up.
TEST_F(Deal, AWholeDealPlaysToTheEndAndAddsUp)
{
    for (uint64_t seed : {1ull, 2ull, 3ull, 4ull}) {
        platform::RandomSource shuffle(seed);
        CVamuRules rules;
        rules.SetClock(clock_);
        rules.SetRandomSource(random_);
        rules.SetShuffleSource(shuffle);
        for (int seat = 0; seat < 4; ++seat) {
            rules.SeatPlayer(table_test::MakePlayer(11 + seat, seat, 500, 2000));
            rules.SetSeatWords(seat, kPropertySilverPlay | kPropertyNoTableFactor, 0);
        }
        BoutParams params;
        params.silverBasis = 1;
        int out = -1;
        ASSERT_EQ(rules.StartBout(out, params), 1);
        ASSERT_TRUE(rules.CheckDeck());

        int over = 0;
        int plays = 0;
        for (int step = 0; step < 2000 && !over; ++step) {
            const int seat = rules.TurnSeat();
            ASSERT_TRUE(IsValidSeat(seat));
            ASSERT_GT(rules.CardsInHand(seat), 0);
            int hand[27];
            // The full length of 27 is passed on even when fewer cards are left, so entries
            // without a card must hold ids that CountByOrder skips. Hand and histogram are rebuilt
            // at each step because earlier plays took cards away.
            rules.CardsOfSeat(seat, hand);
            int histogram[kOrderHistogramSize] = {};
            rules.CountByOrder(hand, 27, histogram, kOrderHistogramSize);
            const TableSnapshot& own = *rules.OwnRecord();
            // A leading seat searches from an empty combination, an answering one from the play on
            // the table. NextHintPlay overwrites current with the play it finds.
            const bool answering = own.lastPlaySeat != -1;
            CardCombo current;
            ClearCombo(current);
            if (answering)
                current = own.lastPlay;
            if (rules.NextHintPlay(hand, 27, histogram, current, answering)) {
                PlayRecord play{};
                play.seat = seat;
                play.play = current;
                ASSERT_TRUE(rules.ValidatePlay(play)) << "seed " << seed << " step " << step << " type "
                                                      << current.type << " count " << current.count;
                rules.ApplyPlay(play);
                over = rules.AfterPlay(play);
                ++plays;
            } else {
                // A leading seat holds at least one card and can lead it as a single, so only an
                // answering seat may find nothing.
                ASSERT_TRUE(answering) << "a leading seat always has a play";
                PassRecord pass{};
                pass.seat = seat;
                ASSERT_TRUE(rules.ValidatePass(pass));
                over = rules.Pass(pass);
                // -1 is a refused pass; being non-zero, it would also end the loop as if the deal
                // were over.
                ASSERT_GE(over, 0);
            }
        }
        ASSERT_EQ(over, 1) << "seed " << seed;
        EXPECT_GT(plays, 4);

        const TableSnapshot& own = *rules.OwnRecord();
        // Points can be in three places: the open trick, the seats' winnings and the cards still
        // in hand, which have state 1. With eight fives, eight tens and eight kings they add up to
        // 8 * 5 + 8 * 10 + 8 * 10 = 200. The sum is taken before FinishDeal settles the deal.
        int points = own.trickPoints;
        for (int seat = 0; seat < 4; ++seat)
            points += own.seats[seat].pointsWon;
        for (const CardRecord& card : own.cards)
            if (card.state == 1)
                points += CardPoints(card.id, 0);
        EXPECT_EQ(points, 200) << "seed " << seed;

        DealResultRecord result;
        ASSERT_TRUE(rules.FinishDeal(&result, sizeof result, false));
        EXPECT_TRUE(result.resultKind >= 1 && result.resultKind <= 3);
        EXPECT_TRUE(IsValidSeat(result.winningSeat));
        EXPECT_EQ(SumInts(result.base.results, 4), 0);
        EXPECT_NE(result.base.results[0], 0);
        EXPECT_EQ(SumInts(result.base.scoreChange, 4), 0);
        // Scores balance exactly, but silver need not: changes and fees may add up to less than 0
        // but not to more, so a deal cannot create silver.
        EXPECT_LE(SumInts(result.base.silverChange, 4) + SumInts(result.base.fees, 4), 0);
        EXPECT_EQ(result.constant5, 5);
        int hands = 0;
        for (int seat = 0; seat < 4; ++seat)
            hands += result.handCounts[seat];
        for (int seat = 0; seat < 4; ++seat)
            hands -= rules.CardsInHand(seat);
        EXPECT_EQ(hands, 0);
        EXPECT_TRUE(IsValidSeat(rules.NextStartSeat()));
        EXPECT_EQ(own.history[0][0], result.base.silverChange[0]);
    }
}

}  // namespace
