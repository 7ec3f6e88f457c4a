// The application's lookups over its player, table and room records.

#include "framework/app/CGameAppBase.h"

#include "framework/app/CTableStateSink.h"
#include "framework/app/HallSettings.h"
#include "framework/util/GbkText.h"

#include <algorithm>

namespace {

bool ValidSeat(int seat)
{
    return seat >= 0 && seat < kAppSeats;
}

// The second name goes in square brackets after the first and is left out with its brackets when
// empty: "Ann" and "Bo" give "Ann[Bo]", "Ann" alone gives "Ann".
std::string LabelOf(const PlayerRecord& record)
{
    std::string name(FieldText(record.name));
    std::string_view second = FieldText(record.secondName);
    if (second.empty())
        return name;
    return name + "[" + std::string(second) + "]";
}

}  // namespace

// Seat records are searched before looker-on records, so a user held in both lists resolves to the
// seat. The result points into the application's own arrays: writes through it change the live
// record, and a later refill of that slot changes what it shows.
PlayerRecord* CGameAppBase::FindPlayer(int userId)
{
    // Id 0 marks a free record, so without this test a lookup for 0 would return the first empty
    // slot.
    if (userId == 0)
        return nullptr;
    for (PlayerRecord& record : seatPlayers_)
        if (record.userId == userId)
            return &record;
    for (PlayerRecord& record : lookerOns_)
        if (record.userId == userId)
            return &record;
    return nullptr;
}

// The record goes into the first slot whose userId is 0, and the count rises only when a slot was
// found. A full list returns null and changes nothing. There is no search for the same user first,
// so a second call with one id takes a second slot.
PlayerRecord* CGameAppBase::AddLookerOn(const PlayerRecord& record)
{
    for (PlayerRecord& entry : lookerOns_) {
        if (entry.userId != 0)
            continue;
        entry = record;
        ++tableRecord_.lookerOnCount;
        return &entry;
    }
    return nullptr;
}

MatchPlayerRecord* CGameAppBase::FindMatchPlayer(int userId)
{
    if (userId == 0)
        return nullptr;
    for (MatchPlayerRecord& record : matchPlayers_)
        if (record.userId == userId)
            return &record;
    return nullptr;
}

int CGameAppBase::GetSeatUserId(int seat) const
{
    return ValidSeat(seat) ? seatPlayers_[seat].userId : 0;
}

// For a looker-on this is the seat number stored in that record, so a result other than -1 does
// not prove the user is seated; IsSeated tells the two apart.
int CGameAppBase::GetPlayerSeat(int userId)
{
    const PlayerRecord* record = FindPlayer(userId);
    return record ? record->seat : -1;
}

std::string CGameAppBase::GetSeatPlayerName(int seat) const
{
    if (!ValidSeat(seat) || seatPlayers_[seat].userId == 0)
        return {};
    return std::string(FieldText(seatPlayers_[seat].name));
}

std::string CGameAppBase::GetPlayerName(int userId)
{
    const PlayerRecord* record = FindPlayer(userId);
    return record ? std::string(FieldText(record->name)) : std::string();
}

std::string CGameAppBase::GetSeatPlayerLabel(int seat) const
{
    if (!ValidSeat(seat) || seatPlayers_[seat].userId == 0)
        return {};
    return LabelOf(seatPlayers_[seat]);
}

std::string CGameAppBase::GetPlayerLabel(int userId)
{
    const PlayerRecord* record = FindPlayer(userId);
    return record ? LabelOf(*record) : std::string();
}

bool CGameAppBase::IsSeated(int userId) const
{
    if (userId == 0)
        return false;
    for (const PlayerRecord& record : seatPlayers_)
        if (record.userId == userId)
            return true;
    return false;
}

// The seat check comes first, so a user present in both lists counts as seated and not as a
// looker-on.
bool CGameAppBase::IsLookerOn(int userId) const
{
    if (userId == 0 || IsSeated(userId))
        return false;
    for (const PlayerRecord& record : lookerOns_)
        if (record.userId == userId)
            return true;
    return false;
}

// The search order is the reverse of FindPlayer's, which is why this method walks the arrays
// itself. The first matching record decides, even when its admin flag is clear.
bool CGameAppBase::IsAdminUser(int userId) const
{
    if (userId == 0)
        return false;
    // A looker-on record wins over a seat record.
    for (const PlayerRecord& record : lookerOns_)
        if (record.userId == userId)
            return (record.flags & kPlayerFlagAdmin) != 0;
    for (const PlayerRecord& record : seatPlayers_)
        if (record.userId == userId)
            return (record.flags & kPlayerFlagAdmin) != 0;
    return false;
}

bool CGameAppBase::IsMemberUser(int userId)
{
    const PlayerRecord* record = FindPlayer(userId);
    return record && (record->flags & kPlayerFlagMember) != 0;
}

int32_t CGameAppBase::GetPlayerValue164(int userId)
{
    const PlayerRecord* record = FindPlayer(userId);
    return record ? record->cardViewRefused : 0;
}

// -1 stands for no value: outside a match, at a bad seat, or where seatFlag is 0. The seat is
// tested before it is used as an index.
int32_t CGameAppBase::GetMatchSeatValue(int seat) const
{
    if (!match_ || !ValidSeat(seat) || matchPlayers_[seat].seatFlag == 0)
        return -1;
    return matchPlayers_[seat].seatValue;
}

int CGameAppBase::CanMoveSilverInGame()
{
    return !lookOn_ && IsSilverRoom() && (roomRecord_.configs & kRoomConfigBit24) != 0;
}

// Without a table state object the request is allowed. With one, counts of 0 and 1 still pass and
// 2 is refused.
int CGameAppBase::CanRequestForcedExit()
{
    if (IsRoomConfigBit1())
        return 0;
    CTableStateSink* state = GetTableState();
    return !state || state->forcedExitRequests <= 1;
}

int CGameAppBase::IsReplayUploadOn()
{
    return IsReplayFile() ? 0 : matchTableHeader_.replayUpload;
}

std::string CGameAppBase::GetPortraitDir()
{
    return GetHallDir() + "Share/Image/portrait/";
}

std::string CGameAppBase::GetCharacterImageDir(int characterId)
{
    return GetHallDir() + "Share/Image/Character/" + std::to_string(characterId) + "/";
}

std::string CGameAppBase::GetUserDataPath() const
{
    return GetHallDir() + "users/" + std::to_string(userId_) + ".dat";
}

// Negative amounts and amounts under 100 have their own titles; from 100 on, the table index rises
// by one each time the lower bound doubles.
std::string CGameAppBase::GetWealthTitle(int32_t silver)
{
    static const char* const kTitles[] = {
        "临时工", "合同工", "正式工", "副主管", "主管", "副经理", "经理", "副总经理", "总经理", "副总裁",
        "总裁", "董事", "副董事长", "董事长", "富豪", "大富豪", "超级富豪", "超级大富豪", "世界首富",
    };
    if (silver < 0)
        return "负债";
    if (silver < 100)
        return "待业";
    // Thresholds 100 * 2^k.
    size_t k = 0;
    int64_t next = 200;
    // For 450: 450 >= 200 gives k = 1 and next = 400, 450 >= 400 gives k = 2 and next = 800, and
    // the loop stops at the third title. The test on k comes first and holds it at the last entry,
    // however large the amount.
    while (k + 1 < std::size(kTitles) && silver >= next) {
        ++k;
        next *= 2;
    }
    return kTitles[k];
}

void CGameAppBase::SetNoticeText(std::string_view text)
{
    // find returns npos when the text has no zero byte, so min turns that into the full length.
    // The text therefore ends at its first zero byte before GbkCut applies the limit of 255.
    noticeText_ = std::string(GbkCut(text.substr(0, std::min(text.find('\0'), text.size())), 255));
}
