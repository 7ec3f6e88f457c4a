/*
 * Produces server records as byte blocks, using a rules object that lives only for the call. The
 * table-based builders size the block from the record type, prepare a fresh table and let the
 * rules write into the buffer. The play record and the look-on head are filled in directly, and
 * the look-on block ends with the table record from BuildTableInfo.
 */
#include "tools/gameserver/ServerRecords.h"

#include "platform/ByteOrder.h"
#include "rules/CVamuRules.h"
#include "rules/TableRecords.h"

#include <algorithm>

namespace gameserver {

namespace {

// A fresh table of four empty seats, no deal running.
CVamuRules& FreshTable(CVamuRules& rules)
{
    rules.Reset(true);
    rules.EnsureTableRecord();
    return rules;
}

}  // namespace

Bytes BuildTableInfo()
{
    CVamuRules rules;
    Bytes out(sizeof(TableInfoRecord));
    FreshTable(rules).BuildTableInfo(out.data(), static_cast<int>(out.size()));
    return out;
}

Bytes BuildTableSnapshot()
{
    CVamuRules rules;
    Bytes out(sizeof(TableSnapshot));
    FreshTable(rules).BuildSnapshot(out.data(), static_cast<int>(out.size()), 0, false);
    return out;
}

Bytes BuildDealStart()
{
    CVamuRules rules;
    Bytes out(sizeof(DealStartRecord));
    FreshTable(rules).BuildDealStart(out.data(), static_cast<int>(out.size()), 0, true);
    return out;
}

Bytes BuildDealResult()
{
    CVamuRules rules;
    Bytes out(sizeof(DealResultRecord));
    FreshTable(rules).BuildResult(out.data(), static_cast<int>(out.size()));
    return out;
}

Bytes BuildPlayRecord()
{
    PlayRecord play{};
    play.nextSeat = -1;
    ClearCombo(play.play);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&play);
    return Bytes(bytes, bytes + sizeof play);
}

Bytes BuildLookOnData(int count)
{
    // A negative count would turn into an enormous size in the cast below.
    count = std::max(count, 0);
    // The vector starts out zeroed, so only the count has to be written. For a count of 2 this
    // part is 60 + 2 * 136 = 332 bytes, and the table record begins right behind it.
    Bytes out(kLookOnHeadBytes + static_cast<size_t>(count) * kNetPlayerRecordBytes);
    PutI32(out.data() + 8, count);
    Bytes table = BuildTableInfo();
    out.insert(out.end(), table.begin(), table.end());
    return out;
}

}  // namespace gameserver
