// Settlement of score and silver: base score and silver, levels, loss caps, fees,
// the money balance and the loss subsidy. All sums are 64-bit.

#include "rules/CGameTableBase.h"

#include "framework/util/KvlUtil.h"

#include <algorithm>
#include <cstring>

namespace {

// Both tables below need exactly this many entries, because the level that GetLevelIndex finds in
// the first is used as an index into the second.
constexpr int kLevels = 20;
// Lowest value of each level before the table's scale is applied. The entries must rise, since the
// search runs down from the top and stops at the first threshold met.
constexpr int64_t kLevelThresholds[kLevels] = {0,    10,   30,   60,    100,   200,   400,
                                               640,  920,  1240, 2140,  4640,  7390,  10390,
                                               13640, 20640, 35640, 51640, 68640, 86640};
// Indexed by the level of the lowest score at the table. The steps are uneven: level 9 gives 18,
// level 10 gives 50.
constexpr int kBaseScoreByLevel[kLevels] = {1,  2,  3,  4,  5,   10,  12,  14,  16,  18,
                                            50, 55, 60, 65, 70, 150, 160, 170, 180, 190};

// Saturates instead of wrapping, so an oversized 64-bit sum keeps its sign when it goes back into
// a 32-bit record field.
int32_t Clamp32(int64_t v)
{
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// ceil(a * b / d) for a, b >= 0 and d > 0.
int64_t CeilMulDiv(int64_t a, int64_t b, int64_t d)
{
    // Adding d - 1 before the division rounds up: 7 * 3 / 10 becomes (21 + 9) / 10 = 3. The
    // product has to fit in 64 bits, as it does for two 32-bit amounts.
    return (a * b + d - 1) / d;
}

}  // namespace

// Returns the highest level whose scaled threshold the value reaches. With scale 10, a value of
// 650 passes 600 (level 3) but not 1000 (level 4), so the result is 3. Zero and negative values
// are level 0; scale is expected to be positive.
int GetLevelIndex(int64_t value, int scale)
{
    if (value <= 0)
        return 0;
    for (int i = kLevels - 1; i >= 0; --i)
        if (value >= static_cast<int64_t>(scale) * kLevelThresholds[i])
            return i;
    return 0;
}

int CGameTableBase::LevelOf(int64_t value, int scale) const
{
    return GetLevelIndex(value, scale);
}

void CGameTableBase::LevelsAfterDeal(const int32_t* scoresBefore, const int32_t* changes,
                                     int32_t* levels) const
{
    // The score is widened before the change is added, so two large 32-bit values can't overflow
    // on the way to the level.
    for (int seat = 0; seat < seats_; ++seat)
        levels[seat] = LevelOf(static_cast<int64_t>(scoresBefore[seat]) + changes[seat], levelScale_);
}

// Picks the base score in order of priority: a positive argument, then the configured fixed score,
// then the level of the lowest score at the table. With scale 1 and scores 500, 90, 2000 and 130,
// the lowest is 90, which is level 3 and gives 4.
int CGameTableBase::ComputeBaseScore(int argument) const
{
    if (argument > 0)
        return argument;
    if (FixedBaseScoreMode())
        return config_->Field(kConfigFixedBaseScore);
    int64_t lowest = 0;
    for (int seat = 0; seat < seats_; ++seat) {
        // An empty seat counts as score 0, so a single one pulls the table down to level 0 and a
        // base score of 1.
        const int64_t score = seatPlayer_[seat] ? seatPlayer_[seat]->score : 0;
        if (seat == 0 || score < lowest)
            lowest = score;
    }
    return kBaseScoreByLevel[LevelOf(lowest, levelScale_)];
}

// Multiplies basis by a power of two that depends on the lowest silver at the table and by a
// factor from the table number, then applies the cap in the way the fee mode asks for.
int CGameTableBase::ComputeBaseSilver(int basis) const
{
    int64_t lowest = 0;
    bool every2 = true;
    for (int seat = 0; seat < seats_; ++seat) {
        const int64_t silver = seatPlayer_[seat] ? seatPlayer_[seat]->silver : 0;
        if (seat == 0 || silver < lowest)
            lowest = silver;
        // Only occupied seats are tested: one player without the property brings the table factor
        // back, while empty seats have no say.
        if (seatPlayer_[seat] && !(property_[seat] & kPropertyNoTableFactor))
            every2 = false;
    }
    // The lowest silver is raised to 100 first, so the logarithm is taken of at least 1 even when
    // a seat is empty or broke.
    const int64_t k = Pow2(IntLog2(static_cast<int>(std::max<int64_t>(lowest, 100) / 100)));
    const int64_t g = every2 ? 0 : tableNumber_;
    // Tables share a factor in groups of ten: table 37 gives 37 / 10 + 1 = 4, and tables 0 to 9
    // give 1.
    int64_t base = static_cast<int64_t>(basis) * k * (g / 10 + 1);
    const int64_t cap = params_->baseSilverCap;
    switch (params_->feeMode) {
    case 0:
    case 1:
        if (cap > 0)
            base = std::min(base, cap);
        break;
    case 7:
    case 8:
    case 9:
        // Here the cap is no upper limit but a replacement. Once the poorest seat with silver
        // holds at least the cap, the base becomes the cap, whether it was higher or lower before;
        // otherwise the computed base stays.
        if (cap > 0) {
            int64_t lowestPositive = 0;
            for (int seat = 0; seat < seats_; ++seat) {
                const int64_t silver = seatPlayer_[seat] ? seatPlayer_[seat]->silver : 0;
                if (silver > 0 && (lowestPositive == 0 || silver < lowestPositive))
                    lowestPositive = silver;
            }
            if (lowestPositive >= cap)
                base = cap;
        }
        break;
    default:
        break;
    }
    return Clamp32(base);
}

void CGameTableBase::SetLevelTitle(int level, std::string title)
{
    levelTitles_[level] = std::move(title);
}

// The pointer refers to the string stored in levelTitles_, which a later SetLevelTitle for the
// same level overwrites. Null means that the level has no title.
const std::string* CGameTableBase::LevelTitle(int level) const
{
    auto it = levelTitles_.find(level);
    return it == levelTitles_.end() ? nullptr : &it->second;
}

void CGameTableBase::CopyTitle(int level, char* out) const
{
    // Clearing the whole field first supplies both the terminating zero and the padding, and
    // leaves an empty title when the level has none.
    std::memset(out, 0, kLevelTitleBytes);
    const std::string* title = LevelTitle(level);
    if (!title)
        return;
    // At most 15 bytes, never half of a two-byte character.
    size_t n = 0;
    while (n < title->size() && (*title)[n] != '\0') {
        const bool lead = static_cast<unsigned char>((*title)[n]) >= 0x81;
        const size_t width = lead ? 2 : 1;
        // Stops before a character that would take the last byte, and drops a lead byte with
        // nothing after it. Of eight two-byte characters seven are copied: at n = 14, two more
        // bytes would exceed 15.
        if (n + width > kLevelTitleBytes - 1 || (lead && n + 1 >= title->size()))
            break;
        n += width;
    }
    std::memcpy(out, title->data(), n);
}

// Reads levelAfter, so the levels must be in the record before this runs. If any seat has opted
// out, the title fields are left as they were.
void CGameTableBase::FillLevelTitles(DealResultBase& result) const
{
    if (AnySecondWord(kSecondNoLevelTitles))
        return;
    for (int seat = 0; seat < seats_; ++seat)
        CopyTitle(result.levelAfter[seat], result.levelTitles[seat]);
}

void CGameTableBase::ApplyBaseSettings(DealResultBase& result)
{
    result.nextBaseSilver = ComputeBaseSilver(params_->silverBasis);
}

int64_t CGameTableBase::SumOverSeats(const int32_t* values) const
{
    int64_t sum = 0;
    for (int seat = 0; seat < seats_; ++seat)
        sum += values[seat];
    return sum;
}

// Limits each loss to what the seat can pay and takes the unpaid part back from the winners in
// proportion to their wins. Take changes +100, +200, -200, -100 and silver 1000, 1000, 150, 1000:
// the third seat is 50 short, the winners give up ceil(16.7) = 17 and ceil(33.3) = 34, and the
// result is +83, +166, -150, -100. Because shares round up, changes that balanced on entry can end
// slightly below zero in total, here -1, but not above it.
int64_t CGameTableBase::CapLosses(const int32_t* silver, int32_t* changes) const
{
    // Shares are worked out from the untouched entry values, so they don't depend on which loser
    // is handled first; only current is reduced.
    int64_t entry[kMaxSeats] = {};
    int64_t current[kMaxSeats] = {};
    int64_t winners = 0;  // W: the sum of the positive changes on entry
    for (int seat = 0; seat < seats_; ++seat) {
        entry[seat] = current[seat] = changes[seat];
        if (entry[seat] > 0)
            winners += entry[seat];
    }
    const bool proportional = (option_ & 0x4000000) != 0;
    // Seats without silver are left out of this minimum. Counting them would bring the limit for
    // all losers down to 0.
    int64_t lowestPositive = 0;
    for (int seat = 0; seat < seats_; ++seat)
        if (silver[seat] > 0 && (lowestPositive == 0 || silver[seat] < lowestPositive))
            lowestPositive = silver[seat];

    for (int seat = 0; seat < seats_; ++seat) {
        if (current[seat] >= 0)
            continue;
        const int64_t own = std::max<int64_t>(silver[seat], 0);
        // Nobody pays more than they have; without proportional capping nobody
        // pays more than the poorest player at the table has either.
        int64_t cap = own;
        if (!proportional && lowestPositive > 0)
            cap = std::min(cap, lowestPositive);
        const int64_t shortfall = -current[seat] - cap;
        if (shortfall <= 0)
            continue;
        current[seat] = -cap;
        if (winners <= 0)
            continue;
        for (int j = 0; j < seats_; ++j) {
            if (entry[j] <= 0)
                continue;
            const int64_t take = CeilMulDiv(shortfall, entry[j], winners);
            // Held at 0 because several rounded-up shares could otherwise push a small winner into
            // a loss.
            current[j] = std::max<int64_t>(0, current[j] - take);
        }
    }
    int64_t sum = 0;
    for (int seat = 0; seat < seats_; ++seat) {
        changes[seat] = Clamp32(current[seat]);
        sum += changes[seat];
    }
    return sum;
}

// Moves one seat's fee out of change and into fee, and returns the amount so that the caller can
// total it. Mode 6 charges by the size of the win, mode 1 a fixed fee limited to what the seat
// holds after the deal.
int64_t CGameTableBase::PlayerFeeByWin(int64_t silver, int64_t& change, int64_t& fee) const
{
    int64_t pay = 0;
    if (params_->feeMode == 6) {
        const int64_t b = change;
        if (b > 100) {
            pay = std::max<int64_t>(params_->feeFactor, 0) * (b / 100);
            // Above 10000 the fee is multiplied by the win divided by 20000, rounded up, and by 5
            // beyond 100000. A win of 30000 with factor 2 pays 2 * 300 * 2 = 1200, unless the
            // limit on the next step is lower.
            if (b > 10000)
                pay *= b <= 100000 ? (b + 19999) / 20000 : 5;
            pay = std::min<int64_t>(pay, FeeFactorLimit() * (b / 100));
        }
    } else if (params_->feeMode == 1) {
        // Never a refund: a seat with nothing left pays 0.
        pay = std::clamp<int64_t>(change + silver, 0, std::max<int64_t>(params_->fixedFee, 0));
    }
    change -= pay;
    fee += pay;
    return pay;
}

// Charges the fees that are taken after the deal's changes are known; other modes return 0 and
// touch nothing. The total counts only what was really collected, which CheckMoneyBalance relies
// on.
int64_t CGameTableBase::FeeByWin(const int32_t* silver, int32_t* changes, int32_t* fees) const
{
    const int mode = params_->feeMode;
    if (mode != 6 && mode != 1)
        return 0;
    int64_t change[kMaxSeats] = {};
    int64_t fee[kMaxSeats] = {};
    for (int seat = 0; seat < seats_; ++seat) {
        change[seat] = changes[seat];
        fee[seat] = fees[seat];
    }
    int64_t total = 0;
    if (mode == 6) {
        for (int seat = 0; seat < seats_; ++seat)
            if (change[seat] > 0)
                total += PlayerFeeByWin(silver[seat], change[seat], fee[seat]);
    } else {
        const int64_t fixed = std::max<int64_t>(params_->fixedFee, 0);
        int64_t shortfall = 0;
        for (int seat = 0; seat < seats_; ++seat) {
            if (!TakesPart(seat))
                continue;
            const int64_t paid = PlayerFeeByWin(silver[seat], change[seat], fee[seat]);
            total += paid;
            shortfall += fixed - paid;
        }
        // What some seats could not pay is collected from those still ahead, in seat order. With a
        // fixed fee of 25 and a seat that can pay only 10, the first winner covers the missing 15,
        // as far as its win reaches.
        for (int seat = 0; seat < seats_ && shortfall > 0; ++seat) {
            if (change[seat] <= 0)
                continue;
            const int64_t take = std::min(shortfall, change[seat]);
            change[seat] -= take;
            fee[seat] += take;
            total += take;
            shortfall -= take;
        }
    }
    for (int seat = 0; seat < seats_; ++seat) {
        changes[seat] = Clamp32(change[seat]);
        fees[seat] = Clamp32(fee[seat]);
    }
    return total;
}

// Computes a fee from the silver held rather than from the win. The rate is in ten-thousandths and
// rounds up: rate 50 on 12345 gives 61.7, so 62. The fee can't exceed the holding.
int64_t CGameTableBase::PlayerTableFee(int64_t silver, int64_t& remaining, int64_t& fee) const
{
    const int64_t have = std::max<int64_t>(silver, 0);
    const int64_t rate = std::max<int64_t>(params_->feeRate, 0);
    int64_t pay = 0;
    switch (params_->feeMode) {
    case 7:
        pay = std::max<int64_t>(params_->fixedFee, 0);
        break;
    case 8:
    case 9:
        if (have >= params_->feeThreshold)
            pay = CeilMulDiv(rate, have, 10000);
        break;
    default:
        break;
    }
    pay = std::min(pay, have);
    remaining = silver - pay;
    fee += pay;
    return pay;
}

// Charges each participating seat before losses are capped and reports what it has left. Modes 7
// and 9 look at the seat's own silver; mode 8 bases everyone's fee on the poorest positive
// holding. Amounts are added to fees, so the array should start at zero.
int64_t CGameTableBase::TableFee(const int32_t* silver, int32_t* remaining, int32_t* fees) const
{
    int64_t total = 0;
    const int mode = params_->feeMode;
    const bool copies = AnySecondWord(kSecondSeatCopies);
    int64_t poorest = 0;
    for (int seat = 0; seat < seats_; ++seat)
        if (silver[seat] > 0 && (poorest == 0 || silver[seat] < poorest))
            poorest = silver[seat];
    for (int seat = 0; seat < seats_; ++seat) {
        remaining[seat] = silver[seat];
        if (!TakesPart(seat))
            continue;
        const int64_t have = std::max<int32_t>(silver[seat], 0);
        int64_t pay = 0;
        if (mode == 7 || mode == 9) {
            // These two are discarded, since remaining and fees are updated below in one place for
            // all modes.
            int64_t left = 0;
            int64_t fee = 0;
            pay = PlayerTableFee(silver[seat], left, fee);
        } else if (mode == 8) {
            if (poorest == 0 || poorest < params_->feeThreshold || (copies && have == 0))
                continue;
            pay = std::min(CeilMulDiv(poorest, std::max<int64_t>(params_->feeRate, 0), 10000), have);
        }
        remaining[seat] = Clamp32(silver[seat] - pay);
        fees[seat] = Clamp32(static_cast<int64_t>(fees[seat]) + pay);
        total += pay;
    }
    return total;
}

// Makes sure the deal creates no silver. The fees are already deducted from the changes, so adding
// them back must give zero or less; a negative sum is fine and comes from rounding. Otherwise the
// deal is settled as if nothing had moved.
bool CGameTableBase::CheckMoneyBalance(int32_t* changes, int32_t* fees, int64_t totalFee) const
{
    if (totalFee + SumOverSeats(changes) <= 0)
        return true;
    for (int seat = 0; seat < seats_; ++seat) {
        changes[seat] = 0;
        fees[seat] = 0;
    }
    return false;
}

// The order of fee and cap depends on the mode. In modes 7 to 9 the fee comes first and losses are
// capped against the rest: silver 100 with fee 10 can lose at most 90, so loss and fee together
// stay within 100. In other modes the losses are capped first and the fee is taken from the
// resulting changes.
void CGameTableBase::ApplySilverRules(DealResultBase& result)
{
    int64_t totalFee = 0;
    const int mode = params_->feeMode;
    if (mode >= 7 && mode <= 9) {
        int32_t remaining[kMaxSeats] = {};
        totalFee = TableFee(result.silverBefore, remaining, result.fees);
        CapLosses(remaining, result.silverChange);
        for (int seat = 0; seat < seats_; ++seat)
            result.silverChange[seat] =
                Clamp32(static_cast<int64_t>(result.silverChange[seat]) - result.fees[seat]);
    } else {
        CapLosses(result.silverBefore, result.silverChange);
        totalFee = FeeByWin(result.silverBefore, result.silverChange, result.fees);
    }
    CheckMoneyBalance(result.silverChange, result.fees, totalFee);
}

// Returns false when the loss had to be cut: silver 80 with change -100 becomes -80, which leaves
// 0.
bool CGameTableBase::ClampLoss(int64_t silver, int64_t& change)
{
    if (silver + change < 0) {
        change = -silver;
        return false;
    }
    return true;
}

bool CGameTableBase::ClearWhenPositive(int64_t& a, int64_t& b)
{
    if (a + b > 0) {
        a = 0;
        b = 0;
        return false;
    }
    return true;
}

// Keeps the sign of units times base silver and limits only the size, by the seat's silver and
// then by a positive lossCap. With -3 units at 200 and 500 silver the result is -500, and a 5
// percent fee is 25. An empty seat gives 0.
int64_t CGameTableBase::LossForSeat(int seat, int units, int64_t* fee) const
{
    int64_t loss = static_cast<int64_t>(units) * baseSilver_;
    const int64_t have = SeatPlayerAt(seat) ? std::max<int64_t>(SeatPlayerAt(seat)->silver, 0) : 0;
    int64_t magnitude = std::min(loss < 0 ? -loss : loss, have);
    if (params_->lossCap > 0)
        magnitude = std::min<int64_t>(magnitude, params_->lossCap);
    loss = loss < 0 ? -magnitude : magnitude;
    if (fee)
        *fee = magnitude * std::clamp(params_->lossFeePercent, 0, 100) / 100;
    return loss;
}

int64_t CGameTableBase::ShareAmong(int /*a*/, int b, int loser, int64_t amount) const
{
    if (b == loser || !ValidSeat(b) || !ValidSeat(loser))
        return 0;
    if (SideOf(b) == SideOf(loser))
        return 0;
    int n = 0;
    for (int seat = 0; seat < seats_; ++seat)
        if (SideOf(seat) != SideOf(loser))
            ++n;
    if (n == 0)
        return 0;
    int64_t share = amount / n;
    // The division remainder goes to one seat instead of being lost: 101 between two opponents
    // becomes 50 and 51.
    if (b == NextSeatOtherSide(loser))
        share += amount % n;
    return share;
}

void CGameTableBase::SubsidyTable(int* chance, int* weights, int* percentages, int n)
{
    // The weights add up to 100 to match the roll from 0 to 99 in ReduceLoss; each belongs to the
    // percentage at the same index.
    static const int kWeights[4] = {84, 12, 4, 0};
    static const int kPercentages[4] = {10, 50, 100, 0};
    if (chance)
        *chance = 55;
    if (n >= 4 && weights && percentages) {
        std::memcpy(weights, kWeights, sizeof kWeights);
        std::memcpy(percentages, kPercentages, sizeof kPercentages);
    }
}

// Rolls once for whether the loss is reduced and once for how much. The running edges are 84, 96,
// 100 and 100, so a second roll of 90 lands in the 50 percent tier.
int64_t CGameTableBase::ReduceLoss(int64_t loss)
{
    if (loss >= 0)
        return loss;
    int chance = 0;
    int weights[4];
    int percentages[4];
    SubsidyTable(&chance, weights, percentages, 4);
    if (chance < RandomBelow(100))
        return loss;
    const int r = RandomBelow(100);
    int percent = percentages[3];
    for (int i = 0, edge = 0; i < 4; ++i) {
        edge += weights[i];
        if (r < edge) {
            percent = percentages[i];
            break;
        }
    }
    // At least 1 is given back: a loss of 5 at 10 percent rounds to 0 but still becomes 4. With
    // percentages up to 100 the loss never turns into a gain.
    const int64_t cut = std::max<int64_t>(1, -loss * percent / 100);
    return loss + cut;
}

// Lowers the losses of flagged players without taking anything from the winners, so the changes no
// longer balance afterwards. The difference is kept in subsidy_, which is reset for every seat
// first so that no amount from an earlier deal remains.
void CGameTableBase::ApplySubsidy(int32_t* changes)
{
    for (int seat = 0; seat < seats_; ++seat) {
        subsidy_[seat] = 0;
        if (!IsPlaying(seat) || !(seatPlayer_[seat]->flags & 0x1) || changes[seat] >= 0)
            continue;
        const int64_t reduced = ReduceLoss(changes[seat]);
        subsidy_[seat] = Clamp32(reduced - changes[seat]);
        changes[seat] = Clamp32(reduced);
    }
}
