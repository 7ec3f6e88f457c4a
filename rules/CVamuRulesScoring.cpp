// End-of-deal scoring: early ends, result kinds and units, base settings and the
// score history.

#include "rules/CVamuRules.h"

#include "rules/CardList.h"

#include "framework/util/KvlLog.h"
#include "platform/IniFile.h"

#include <algorithm>
#include <string>

namespace {

constexpr int kDealPoints = 200;
constexpr int kBigWin = 170;

// Callers multiply or add in 64 bits and saturate here: 6 x 500000000 = 3000000000 becomes
// 2147483647 instead of wrapping to a negative score.
int32_t Clamp32(int64_t v)
{
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

int SideOfSeat(int seat)
{
    return seat % 2;
}

}  // namespace

// Tests run from the largest kind down and the first match wins. A match stores the kind and
// winner that ScoreDeal later keeps; a false return leaves both as they were.
bool CVamuRules::CheckEarlyEnd(int w)
{
    if (!IsValidSeat(w))
        return false;
    const TableSnapshot& r = *OwnRecord();
    const int partner = PartnerSeat(w);
    const int before = PreviousSeat(w);
    const int a = SidePoints(w);
    const int c = SidePoints(before);
    auto ours = [&](int position) {
        return r.finishPositions[w] == position || r.finishPositions[partner] == position;
    };
    auto theirs = [&](int position) {
        return r.finishPositions[before] == position || r.finishPositions[PartnerSeat(before)] == position;
    };
    int kind = -1;
    int winner = -1;
    if (a == kDealPoints) {
        kind = 3, winner = w;
    } else if (c == kDealPoints) {
        kind = 3, winner = before;
    } else if (a >= kBigWin && c > 0) {
        // The other side must have scored: 170 against 5 ends the deal as kind 2, but 170 against
        // 0 matches no branch, so play goes on and kind 3 stays within reach.
        kind = 2, winner = w;
    } else if (c >= kBigWin && a > 0) {
        kind = 2, winner = before;
    } else if ((ours(1) && a >= 100 && c > 30) || (ours(2) && a >= 135 && c > 30)) {
        // With 200 points in the deal, more than 30 for the other side keeps this side below 170,
        // so kind 2 is out of reach. With position 1, 100 against 35 ends the deal and 100 against
        // 30 does not.
        kind = 1, winner = w;
    } else if ((theirs(1) && c >= 100 && a > 30) || (theirs(2) && c >= 135 && a > 30)) {
        kind = 1, winner = before;
    } else {
        return false;
    }
    resultKind_ = kind;
    winningSeat_ = winner;
    return true;
}

int CVamuRules::ScoreDeal(DealResultBase& base, int32_t* results)
{
    // The cast holds only if base is the start of a DealResultRecord; a DealResultBase on its own
    // would be written past its end.
    auto& result = reinterpret_cast<DealResultRecord&>(base);
    const TableSnapshot& r = *OwnRecord();
    int totals[2] = {r.seats[0].pointsWon + r.seats[2].pointsWon, r.seats[1].pointsWon + r.seats[3].pointsWon};
    int transfers[2] = {0, 0};
    // A kind already set skips both blocks, so the totals then hold only points won and the
    // transfers stay 0.
    if (resultKind_ == -1) {
        // Points left in a hand go to the other side.
        for (const CardRecord& card : r.cards)
            if (card.state == 1 && IsValidSeat(card.owner))
                totals[SideOfSeat(PreviousSeat(card.owner))] += std::max(0, CardPoints(card.id, 0));
        if (totals[0] == kDealPoints)
            resultKind_ = 3, winningSeat_ = 0;
        else if (totals[0] >= kBigWin)
            resultKind_ = 2, winningSeat_ = 0;
        else if (totals[1] == kDealPoints)
            resultKind_ = 3, winningSeat_ = 1;
        else if (totals[1] >= kBigWin)
            resultKind_ = 2, winningSeat_ = 1;
    }
    if (resultKind_ == -1) {
        const int first = FirstSeatOut();
        for (int seat = 0; seat < kSeats; ++seat) {
            // Each seat still in play costs its side 30, except the partner of the first seat out.
            // If seat 0 went out first and only seats 1 and 2 remain, seat 1 moves 30 to side 0
            // and seat 2 pays nothing.
            if (r.outFlags[seat] || PartnerSeat(seat) == first)
                continue;
            transfers[SideOfSeat(seat)] -= 30;
            transfers[1 - SideOfSeat(seat)] += 30;
        }
        if (first < 0) {
            // No seat went out (the server ended the deal): a drawn deal, no units.
            resultKind_ = 0;
            winningSeat_ = -1;
        } else {
            resultKind_ = 1;
            const int side = SideOfSeat(first);
            // The first seat's side needs 100 after transfers: 75 + 30 = 105 wins, while 65 + 30 =
            // 95 gives the deal to the other side.
            winningSeat_ = totals[side] + transfers[side] >= 100 ? first : PreviousSeat(first);
        }
    }
    result.sideTotals[0] = totals[0];
    result.sideTotals[1] = totals[1];
    result.sideTransfers[0] = transfers[0];
    result.sideTransfers[1] = transfers[1];
    result.resultKind = resultKind_;
    result.winningSeat = winningSeat_;

    const int units = resultKind_ == 3 ? 6 : resultKind_ == 2 ? 4 : resultKind_ == 1 ? 2 : 0;
    for (int seat = 0; seat < kSeats; ++seat) {
        // Units are added to what results already holds. Kind 3 won by seat 0 adds 6, -6, 6, -6,
        // which sums to zero.
        if (IsValidSeat(winningSeat_))
            results[seat] += seat == winningSeat_ || seat == PartnerSeat(winningSeat_) ? units : -units;
        winnerFlags_[seat] = results[seat] > 0 ? 1 : 0;
    }
    // The units cancel out, so a nonzero sum comes from the values passed in; all results and
    // winner flags are then dropped.
    if (SumInts(results, kSeats) != 0) {
        KvlLogWrite("%s", "错误的记分错误，记分总和不为0!");
        for (int seat = 0; seat < kSeats; ++seat) {
            results[seat] = 0;
            winnerFlags_[seat] = 0;
        }
    }
    return 0;
}

int CVamuRules::ScoreChanges(DealResultBase& result, int32_t* scoreChanges, int32_t* silverChanges)
{
    for (int seat = 0; seat < kSeats; ++seat) {
        scoreChanges[seat] = Clamp32(static_cast<int64_t>(result.results[seat]) * result.baseScore);
        // With a base silver of 0 the silverChanges entries are not written, so the caller's
        // values remain.
        if (result.baseSilver != 0)
            silverChanges[seat] = Clamp32(static_cast<int64_t>(result.results[seat]) * result.baseSilver);
    }
    return 0;
}

void CVamuRules::ApplyBaseSettings(DealResultBase& base)
{
    CCardRules::ApplyBaseSettings(base);
    auto& result = reinterpret_cast<DealResultRecord&>(base);
    result.nextBaseScore = ComputeBaseScore(Params().baseScoreArg);
    // A missing key yields 0, which keeps the computed score; only a positive room entry replaces
    // it.
    const int room = platform::IniGetInt(ServerIniPath(), "basescore", std::to_string(roomId_), 0);
    if (room > 0)
        result.nextBaseScore = room;
}

void CVamuRules::RecordResult(DealResultBase& result)
{
    CCardRules::RecordResult(result);
    const int bout = result.boutNumber;
    if (bout < 1)
        return;
    TableSnapshot& r = *OwnRecord();
    // Bouts count from 1 and the rows are reused in a ring: bout 1 and bout kHistoryDeals + 1 both
    // use row 0. The totals keep the overwritten amounts.
    const int row = (bout - 1) % kHistoryDeals;
    for (int seat = 0; seat < kSeats; ++seat) {
        const int value = result.baseSilver != 0 ? result.silverChange[seat] : result.scoreChange[seat];
        r.history[seat][row] = value;
        r.historyTotals[seat] = Clamp32(static_cast<int64_t>(r.historyTotals[seat]) + value);
    }
}

void CVamuRules::DecideNextStartSeat()
{
    const int first = FirstSeatOut();
    if (first >= 0) {
        nextStartSeat_ = first;
        return;
    }
    if (!IsValidSeat(winningSeat_))
        return;
    const TableSnapshot& r = *OwnRecord();
    const int partner = PartnerSeat(winningSeat_);
    // Without a first seat out, the winning side's higher scorer starts, and a tie goes to
    // winningSeat_. With no valid winner either, the earlier choice stands.
    nextStartSeat_ =
        r.seats[partner].pointsWon > r.seats[winningSeat_].pointsWon ? partner : winningSeat_;
}
