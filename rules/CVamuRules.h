#pragma once
// The game's rules class.

#include "rules/CCardRules.h"
#include "rules/TableRecords.h"

#include <memory>

class CVamuRules : public CCardRules {
public:
    CVamuRules();
    ~CVamuRules() override;

    // The card model's view of the rules object: the level face lives in the own
    // table record, which is made on first use.
    virtual void SetLevelFace(int face);
    virtual int GetLevelFace();

    virtual void EnsureTableRecord();
    TableSnapshot* OwnRecord();
    // The record from its game part on (byte 532).
    unsigned char* OwnGamePart();
    SeatBlock* OwnSeatBlock(int seat);

    bool HasTableRecord() const { return record_ != nullptr; }

    static const CardCallbacks& GameCallbacks();

    // ---- Combinations: types, recognition, searches, composite plays and hints.

    // ---- Comparing and picking plays.

    // ---- Table records, deal, turns and tricks, end-of-deal scoring, layer operations.

private:
    std::unique_ptr<TableSnapshot> record_;
};
