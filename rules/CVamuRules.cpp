/*
 * Sets the rules object up on the game's card callbacks and manages its own table record. The
 * record is made lazily: the accessors go through EnsureTableRecord, so even reading the level
 * face allocates it.
 */
#include "rules/CVamuRules.h"

#include "rules/CardList.h"
#include "rules/VamuCards.h"

#include "platform/RandomSource.h"

const CardCallbacks& CVamuRules::GameCallbacks()
{
    // A function-local static, so the reference handed to the base constructor stays valid after
    // the call returns.
    static const CardCallbacks callbacks{VamuCardValue, VamuCardSuit, VamuCardFace,
                                         VamuCardPoints, VamuCardOrder, VamuValueOrder};
    return callbacks;
}

CVamuRules::CVamuRules() : CCardRules(GameCallbacks())
{
    Reset(true);  // leaves the own record unmade
}

CVamuRules::~CVamuRules()
{
    Reset(true);
}

void CVamuRules::EnsureTableRecord()
{
    if (record_)
        return;
    // Made on first use, it starts as a full reset leaves it.
    record_ = std::make_unique<TableSnapshot>();
    StartFullRecord(*record_);
}

TableSnapshot* CVamuRules::OwnRecord()
{
    EnsureTableRecord();
    return record_.get();
}

unsigned char* CVamuRules::OwnGamePart()
{
    return reinterpret_cast<unsigned char*>(OwnRecord()) + kSnapshotGamePartOffset;
}

SeatBlock* CVamuRules::OwnSeatBlock(int seat)
{
    // Checked before OwnRecord, so a bad seat gives null without making the record.
    if (!IsValidSeat(seat))
        return nullptr;
    return &OwnRecord()->seats[seat];
}

void CVamuRules::SetLevelFace(int face)
{
    OwnRecord()->levelFace = face;
}

int CVamuRules::GetLevelFace()
{
    return OwnRecord()->levelFace;
}
