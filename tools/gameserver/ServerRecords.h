#pragma once
// Records the server sends, built by the rules' own table logic on a table of four
// empty seats, as byte blocks ready to go behind a reply code or notification id.

#include <cstdint>
#include <vector>

namespace gameserver {

using Bytes = std::vector<uint8_t>;

constexpr int32_t kNetPlayerRecordBytes = 136;
constexpr int32_t kPlayerRecordBytes = 320;
constexpr int32_t kLookOnHeadBytes = 60;
constexpr int32_t kMatchSeatBytes = 328;  // match player record (260) and match state (68)

Bytes BuildTableInfo();      // TableInfoRecord, 1096 bytes
Bytes BuildTableSnapshot();  // TableSnapshot, 6076 bytes
Bytes BuildDealStart();      // DealStartRecord, 532 bytes
Bytes BuildDealResult();     // DealResultRecord, 976 bytes
Bytes BuildPlayRecord();     // PlayRecord, 320 bytes, no cards
// The look-on form of reply 210210 in rooms with hidden data: a 60-byte head with
// the count at +8, count player entries of 136 bytes (zero here), the table record.
// Player entries themselves are the application's NetPlayerRecord and PlayerRecord.
Bytes BuildLookOnData(int count);

}  // namespace gameserver
