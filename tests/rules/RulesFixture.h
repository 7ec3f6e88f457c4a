#pragma once
// A game rules object on a fake clock with seeded random sources, its program folder
// a fresh temporary folder (so the server settings file is the test's own), and four
// seated players.

#include "rules/CVamuRules.h"

#include "tests/rules/TableFixture.h"
#include "tests/support/TempFolder.h"

#include "rules/CardList.h"
#include "rules/CardModel.h"

#include <gtest/gtest.h>

namespace table_test {

class RulesTest : public TableTest<CVamuRules> {
protected:
    RulesTest() : folder_(true), shuffle_(777) { table_.SetShuffleSource(shuffle_); }

    // Seats four players and starts a bout (and with it a deal).
    void StartFirstDeal(const BoutParams& params = BoutParams{})
    {
        SeatFour();
        int out = -1;
        ASSERT_EQ(table_.StartBout(out, params), 1);
    }
    TableSnapshot& Own() { return *table_.OwnRecord(); }
    int Hand(int seat, int* list) { return table_.CardsOfSeat(seat, list); }

    // A play request for the seat from the recognised reading of these cards.
    PlayRecord Request(int seat, const std::vector<int>& cards, int type)
    {
        PlayRecord request{};
        request.seat = seat;
        ClearCombo(request.play);
        int list[27];
        FillMinusOne(list, 27);
        for (size_t i = 0; i < cards.size() && i < 27; ++i)
            list[i] = cards[i];
        CardComboList found{};
        CardCombo none;
        ClearCombo(none);
        const CardCombo& last = Own().lastPlaySeat >= 0 ? Own().lastPlay : none;
        if (table_.FindAllCombinations(seat, list, 27, found, last, type) && found.count > 0)
            request.play = found.entries[0];
        return request;
    }

    testing_support::TempFolder folder_;
    platform::RandomSource shuffle_;
};

}  // namespace table_test
