/*
 * Fills a table with four local players, starts a bout and reads the dealt hands back out of the
 * rules object. StartLocalDeal has to succeed before TakeDealtHands has a fresh deal to read.
 * TakeDealtHands collects each hand through HandOf, orders it by the level and adds up its points.
 */
#include "game/LocalDeal.h"

#include "rules/CardList.h"
#include "rules/CardModel.h"
#include "rules/TableBits.h"

#include <algorithm>
#include <memory>

// Stops at the first refusal and leaves the seats filled so far as they are. The error text is
// written only on failure.
bool StartLocalDeal(CVamuRules& rules, std::string& error)
{
    for (int seat = 0; seat < kSeats; ++seat) {
        auto player = std::make_unique<TablePlayer>();
        player->userId = 1001 + seat;
        player->seat = seat;
        player->score = 100;
        player->silver = 2000;
        // Ownership of the player passes to the rules here; a result of 0 or less counts as a
        // refusal.
        if (rules.SeatPlayer(std::move(player)) <= 0) {
            error = "seat " + std::to_string(seat) + " refused its player";
            return false;
        }
        rules.SetSeatWords(seat, kPropertySilverPlay | kPropertyNoTableFactor, 0);
    }
    BoutParams params;
    params.silverBasis = 1;
    int out = -1;
    const int started = rules.StartBout(out, params);
    if (started != 1) {
        error = "the deal did not start (code " + std::to_string(started) + ")";
        return false;
    }
    return true;
}

std::vector<int> HandOf(CVamuRules& rules, int seat)
{
    int list[kHandSize];
    // Slots that CardsOfSeat does not fill keep -1, and the validity test below leaves them out,
    // so the hand can be shorter than the array.
    FillMinusOne(list, kHandSize);
    rules.CardsOfSeat(seat, list);
    std::vector<int> hand;
    for (int id : list)
        if (IsValidCardId(id))
            hand.push_back(id);
    return hand;
}

void SortForShowing(std::vector<int>& ids, int level)
{
    // std::sort does not keep equal elements in order, so the id decides between cards of equal
    // rank and the same hand is shown the same way each time.
    std::sort(ids.begin(), ids.end(), [level](int a, int b) {
        const int oa = CardOrder(a, level, 0), ob = CardOrder(b, level, 0);
        return oa != ob ? oa < ob : a < b;
    });
}

DealtHands TakeDealtHands(CVamuRules& rules)
{
    DealtHands dealt;
    dealt.level = rules.GetLevelFace();
    for (int seat = 0; seat < kSeats; ++seat) {
        dealt.hands[seat] = HandOf(rules, seat);
        SortForShowing(dealt.hands[seat], dealt.level);
        for (int id : dealt.hands[seat])
            dealt.points[seat] += CardPoints(id, 0);
    }
    dealt.turnedCard = rules.TurnedCard();
    // The seat is asked for only when a card was turned; otherwise both values tell that there is
    // none.
    dealt.turnedSeat = dealt.turnedCard >= 0 ? rules.TurnedCardSeat() : -1;
    return dealt;
}
