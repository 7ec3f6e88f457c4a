// The application's player and table records filled from server replies and
// notifications. Every update reads its data through a bounded view: missing bytes
// read as 0, counts are limited to the seat records and to the entries the data holds,
// seats outside 0..7 are skipped and texts are cut to their fields.

#include "framework/app/CGameAppBase.h"

#include "framework/frame/GameFrameBase.h"
#include "framework/util/BoundedBytes.h"
#include "framework/util/GbkText.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kNetEntryBytes = sizeof(NetPlayerRecord);

bool ValidSeat(int64_t seat)
{
    return seat >= 0 && seat < kAppSeats;
}

}  // namespace

// The record is cleared first, so fields without a source in the network form do not keep a
// previous player's data. Several numbered fields change names on the way, such as value24 to
// value72 and value28 to value116; PlayerToNetRecord must keep the same pairs in reverse.
void CGameAppBase::NetToPlayerRecord(PlayerRecord& out, const NetPlayerRecord& in)
{
    out = PlayerRecord{};
    out.userId = in.userId;
    out.flags = in.flags;
    out.value8 = in.value8;
    CopyToField(out.name, FieldText(in.name));
    CopyToField(out.secondName, FieldText(in.secondName));
    out.sex = in.sex;
    out.value72 = in.value24;
    out.status = in.status;
    out.silver = in.silver;
    out.level = in.level;
    auto name = levelNames_.find(in.level);
    // The level text is not in the network record but is looked up by level number. A level
    // missing from levelNames_ gives an empty text.
    CopyToField(out.levelText, name == levelNames_.end() ? std::string_view() : std::string_view(name->second));
    out.score = in.score;
    // Whole minutes, rounded towards zero: 150 seconds give 2. The exact seconds are kept as well.
    out.minutes = in.seconds / 60;
    out.value112 = in.value96;
    out.value116 = in.value28;
    out.wins = in.wins;
    out.losses = in.losses;
    out.draws = in.draws;
    out.bouts = in.bouts;
    out.seconds = in.seconds;
    out.tableNo = in.tableNo;
    out.seat = in.seat;
}

// The reverse of NetToPlayerRecord. The level text and the minutes are not carried over, because
// the other direction derives them again from level and seconds.
void CGameAppBase::PlayerToNetRecord(NetPlayerRecord& out, const PlayerRecord& in)
{
    out = NetPlayerRecord{};
    out.userId = in.userId;
    out.flags = in.flags;
    out.value8 = in.value8;
    out.tableNo = in.tableNo;
    out.seat = in.seat;
    out.sex = in.sex;
    out.value24 = in.value72;
    out.value28 = in.value116;
    out.status = in.status;
    CopyToField(out.name, FieldText(in.name));
    CopyToField(out.secondName, FieldText(in.secondName));
    out.silver = in.silver;
    out.level = in.level;
    out.score = in.score;
    out.value96 = in.value112;
    out.wins = in.wins;
    out.losses = in.losses;
    out.draws = in.draws;
    out.bouts = in.bouts;
    out.seconds = in.seconds;
}

// Layout used here: table number at 4, count at 8, user ids from 12 in steps of 4, player entries
// from 64. A player's index in the list serves as the seat number, both for the own seat and for
// the slot filled; the seat field inside the entry is not consulted.
void CGameAppBase::OnTablePlayers(const uint8_t* data, size_t length)
{
    BoundedBytes v(data, length);
    constexpr size_t kIds = 12, kEntries = 64;
    // The minimum is taken in 64 bits so that both operands have one type. Count covers whole
    // entries, so a message cut off inside an entry does not yield a half-read player.
    size_t count = v.WholeEntries(kEntries, kNetEntryBytes, std::min<int64_t>(v.I32(8), kAppSeats));
    // A looker-on is not among the ids: the own seat stays as it was.
    for (size_t i = 0; i < count; ++i)
        if (userId_ != 0 && v.I32(kIds + 4 * i) == userId_)
            seat_ = static_cast<int>(i);
    ownTable_ = v.I32(4);
    tableRecord_.tableNo = ownTable_;
    tableRecord_.playerCount = static_cast<int32_t>(count);
    // Clearing all seats before filling them removes players who have left and are beyond the new
    // count.
    for (PlayerRecord& record : seatPlayers_)
        record = PlayerRecord{};
    for (size_t i = 0; i < count; ++i)
        NetToPlayerRecord(seatPlayers_[i], v.Record<NetPlayerRecord>(kEntries + kNetEntryBytes * i));
}

void CGameAppBase::UpdateOtherPlayers(const uint8_t* data, size_t length)
{
    BoundedBytes v(data, length);
    constexpr size_t kEntries = 60;
    size_t count = v.WholeEntries(kEntries, kNetEntryBytes, std::min<int64_t>(v.I32(8), kAppSeats));
    for (size_t i = 0; i < count; ++i) {
        NetPlayerRecord entry = v.Record<NetPlayerRecord>(kEntries + kNetEntryBytes * i);
        // An entry for the own seat is passed over, so the local player's record keeps its present
        // values. seat_ must therefore be set before this update. Slots beyond the count also stay
        // as they are, unlike in OnTablePlayers.
        if (entry.seat != seat_)
            NetToPlayerRecord(seatPlayers_[i], entry);
    }
}

// Here the entries may come in any order, because each one is placed by its own seat field. With a
// count of 2 and seats 5 and 1, slots 5 and 1 are filled and the others stay empty. If two entries
// name the same seat, the later one remains.
void CGameAppBase::OnTableData(const uint8_t* data, size_t length)
{
    BoundedBytes v(data, length);
    constexpr size_t kEntries = 68;
    int32_t ownSeat = v.I32(12);
    // An own seat outside the range leaves seat_ at its earlier value, while the table number is
    // taken over regardless.
    if (ValidSeat(ownSeat))
        seat_ = ownSeat;
    ownTable_ = v.I32(8);
    tableRecord_.tableNo = ownTable_;
    size_t count = v.WholeEntries(kEntries, kNetEntryBytes, std::min<int64_t>(v.I32(16), kAppSeats));
    tableRecord_.playerCount = static_cast<int32_t>(count);
    for (PlayerRecord& record : seatPlayers_)
        record = PlayerRecord{};
    for (size_t i = 0; i < count; ++i) {
        NetPlayerRecord entry = v.Record<NetPlayerRecord>(kEntries + kNetEntryBytes * i);
        if (ValidSeat(entry.seat))
            NetToPlayerRecord(seatPlayers_[entry.seat], entry);
    }
}

// This changes room and table fields alone. The seat records, seat_ and ownTable_ are left for the
// player updates.
void CGameAppBase::SetTableInfo(const uint8_t* data, size_t length)
{
    BoundedBytes v(data, length);
    roomRecord_.roomId = v.I32(0);
    tableRecord_.tableNo = v.I32(4);
    tableRecord_.playerCount = v.I32(8);
    roomRecord_.options = v.I32(16);
    roomRecord_.configs = v.I32(64);
}

// Unlike a network record, the replay block carries its level text, so levelNames_ is not needed.
// The table number and the minutes are not read from the block and stay at their cleared values.
void CGameAppBase::PlayerFromReplayBlock(PlayerRecord& out, const uint8_t* data, size_t length)
{
    BoundedBytes v(data, length);
    out = PlayerRecord{};
    out.userId = v.I32(0);
    out.flags = v.U32(4);
    out.value8 = v.I32(8);
    out.seat = v.I32(12);
    out.sex = v.I32(16);
    out.value72 = v.I32(20);
    out.status = v.I32(24);
    CopyToField(out.name, v.Text(28, sizeof out.name));
    CopyToField(out.secondName, v.Text(60, sizeof out.secondName));
    out.silver = v.I32(76);
    out.level = v.I32(80);
    CopyToField(out.levelText, v.Text(84, sizeof out.levelText));
    out.score = v.I32(100);
    out.value112 = v.I32(104);
    out.wins = v.I32(108);
    out.losses = v.I32(112);
    out.draws = v.I32(116);
    out.bouts = v.I32(120);
    out.seconds = v.I32(124);
}

// The header is followed directly by the player records. Those are stored in matchPlayers_ first
// and then copied to the seat records, where the index in the list becomes the seat. The return
// value is 1 for every input, including a message too short for its header.
int CGameAppBase::OnMatchTableData(const uint8_t* data, size_t length)
{
    BoundedBytes v(data, length);
    matchTableHeader_ = v.Record<MatchTableHeader>(0);
    size_t count = v.WholeEntries(sizeof(MatchTableHeader), sizeof(MatchPlayerRecord),
                                  std::min<int64_t>(matchTableHeader_.playerCount, kMatchPlayers));
    // The loop runs over all match slots, not just the count, so slots past the last entry are
    // emptied of earlier players.
    for (size_t i = 0; i < kMatchPlayers; ++i)
        matchPlayers_[i] = i < count ? v.Record<MatchPlayerRecord>(sizeof(MatchTableHeader) +
                                                                    sizeof(MatchPlayerRecord) * i)
                                     : MatchPlayerRecord{};
    for (MatchPlayerRecord& record : matchPlayers_) {
        CopyToField(record.name, FieldText(record.name));
        CopyToField(record.secondName, FieldText(record.secondName));
    }
    // The announced count is replaced by the number of entries really read before the header is
    // applied, so tableRecord_ gets that number too. An announced 4 with data for 3 is stored as
    // 3.
    matchTableHeader_.playerCount = static_cast<int32_t>(count);
    ApplyMatchTableHeader();
    // This clearing has to come before the copy, since MatchPlayerToSeatRecord leaves score, level
    // and level text untouched and old values would otherwise show through.
    for (PlayerRecord& record : seatPlayers_)
        record = PlayerRecord{};
    for (size_t i = 0; i < count; ++i)
        MatchPlayerToSeatRecord(seatPlayers_[i], matchPlayers_[i], static_cast<int>(i), matchTableHeader_.tableNo);
    return 1;
}

void CGameAppBase::ApplyMatchTableHeader()
{
    roomRecord_.roomId = matchTableHeader_.roomId;
    matchId_ = matchTableHeader_.matchId;
    tableRecord_.tableNo = matchTableHeader_.tableNo;
    tableRecord_.playerCount = std::clamp<int32_t>(matchTableHeader_.playerCount, 0, kMatchPlayers);
}

// Besides filling the record, this sets the own seat and table when the user id is the local one.
// The caller supplies seat and table, as they are not taken from the match record.
void CGameAppBase::MatchPlayerToSeatRecord(PlayerRecord& out, const MatchPlayerRecord& in, int seat, int table)
{
    out.userId = in.userId;
    out.flags = in.flags;
    CopyToField(out.name, FieldText(in.name));
    CopyToField(out.secondName, FieldText(in.secondName));
    out.sex = in.value8;
    out.value72 = in.value12;
    out.status = in.value16;
    out.silver = in.silver;
    out.value112 = in.value212;
    out.wins = in.wins;
    out.losses = in.losses;
    out.draws = in.draws;
    out.bouts = in.bouts;
    out.seconds = in.value216;
    out.tableNo = table;
    out.seat = seat;
    // Bytes 148 to 171 are zero (score, level and level text stay).
    std::memset(reinterpret_cast<uint8_t*>(&out) + 148, 0, 172 - 148);
    if (in.userId != 0 && in.userId == userId_) {
        seat_ = seat;
        ownTable_ = table;
    }
}

// The data describes one player, who is put in slot 0 of both the match and the seat records. The
// table number comes from tableRecord_, so it must have been set by an earlier message.
void CGameAppBase::OnMatchSeatData(const uint8_t* data, size_t length)
{
    BoundedBytes v(data, length);
    constexpr size_t kMatchRecordPart = 260;
    // -1 means no seat yet, and seat 0 is assumed. This happens before the record is copied and
    // before the frame is called, so both work with a seat number.
    if (seat_ == -1)
        seat_ = 0;
    MatchPlayerRecord& first = matchPlayers_[0];
    // The reply's parts as far as it holds them; the rest reads as zeros.
    v.Copy(0, &first, kMatchRecordPart);
    CopyToField(first.name, FieldText(first.name));
    CopyToField(first.secondName, FieldText(first.secondName));
    v.Copy(kMatchRecordPart, &matchState_, sizeof matchState_);
    first.value264 = v.I32(296);
    // The seat record is not cleared beforehand, so its score, level and level text survive. The
    // frame is called last and finds the records already updated.
    MatchPlayerToSeatRecord(seatPlayers_[0], first, 0, tableRecord_.tableNo);
    if (GameFrameBase* frame = GetFrameObject())
        frame->OnMatchSeatData(data, length);
}

// ---- the enter replies ----

void CGameAppBase::OnEnterGameOk(const uint8_t* data, size_t length)
{
    // The default seat is set before the frame sees the reply. SetPlaying is not called here, in
    // contrast to the look-on and running replies below.
    if (seat_ == -1)
        seat_ = 0;
    if (GameFrameBase* frame = GetFrameObject())
        frame->OnEnterGameOk(data, length);
}

void CGameAppBase::OnEnterLookOnOk(const uint8_t* data, size_t length)
{
    if (seat_ == -1)
        seat_ = 0;
    if (GameFrameBase* frame = GetFrameObject())
        frame->OnEnterLookOnOk(data, length);
    // The switch to playing comes after the frame has handled the reply, and it happens even when
    // there is no frame object.
    SetPlaying();
}

void CGameAppBase::OnEnterGameRunning(const uint8_t* data, size_t length)
{
    if (seat_ == -1)
        seat_ = 0;
    if (GameFrameBase* frame = GetFrameObject())
        frame->OnEnterGameRunning(data, length);
    SetPlaying();
}

// ---- the match replies: each goes on to the frame object's screen ----

void CGameAppBase::OnMatchNoSignUp(const uint8_t* data, size_t length)
{
    // This handler and the eight after it store nothing in the application and pass the bytes on
    // unread. Without a frame object the reply is dropped.
    if (GameFrameBase* frame = GetFrameObject())
        frame->OnMatchNoSignUp(data, length);
}

void CGameAppBase::OnMatchWashout(const uint8_t* data, size_t length)
{
    if (GameFrameBase* frame = GetFrameObject())
        frame->OnMatchWashout(data, length);
}

void CGameAppBase::OnMatchStartedAlready(const uint8_t* data, size_t length)
{
    if (GameFrameBase* frame = GetFrameObject())
        frame->OnMatchStarted(data, length);
}

void CGameAppBase::OnMatchEnded(const uint8_t* data, size_t length)
{
    if (GameFrameBase* frame = GetFrameObject())
        frame->OnMatchEnd(data, length);
}

void CGameAppBase::OnMatchSystemCancel(const uint8_t* data, size_t length)
{
    if (GameFrameBase* frame = GetFrameObject())
        frame->OnMatchSystemCancel(data, length);
}

void CGameAppBase::OnMatchSelfCancel(const uint8_t* data, size_t length)
{
    if (GameFrameBase* frame = GetFrameObject())
        frame->OnMatchSelfCancel(data, length);
}

void CGameAppBase::OnMatchSignUpChecking(const uint8_t* data, size_t length)
{
    if (GameFrameBase* frame = GetFrameObject())
        frame->OnMatchSignUpCheck(data, length);
}

void CGameAppBase::OnMatchSignUpRejected(const uint8_t* data, size_t length)
{
    if (GameFrameBase* frame = GetFrameObject())
        frame->OnMatchRejected(data, length);
}

void CGameAppBase::OnMatchLate(const uint8_t* data, size_t length)
{
    if (GameFrameBase* frame = GetFrameObject())
        frame->OnMatchLate(data, length);
}
