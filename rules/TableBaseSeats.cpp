// Players, seats, lookers-on, made-up players and the online state of the table base.

#include "rules/CGameTableBase.h"

#include "platform/IniFile.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace {

// Guards g_programName, which is shared by all tables of the process.
std::mutex g_programNameLock;
std::string g_programName = "VaMuSvr";

constexpr int kNameSlotBytes = 52;
// MadeUpPairs writes the first three ints of a cell; the other five keep the zeros they were
// allocated with.
constexpr int kPairCellInts = 8;  // 32 bytes a cell

}  // namespace

bool CGameTableBase::ValidSeat(int seat) const
{
    return seat >= 0 && seat < seats_;
}

TablePlayer* CGameTableBase::SeatPlayerAt(int seat) const
{
    return ValidSeat(seat) ? seatPlayer_[seat] : nullptr;
}

int CGameTableBase::LookerOnCount(int seat) const
{
    return ValidSeat(seat) ? static_cast<int>(lookersOn_[seat].size()) : 0;
}

// seatPlayer_ and lookersOn_ hold plain pointers to objects owned by players_, so this must run
// before such an object is destroyed. All kMaxSeats entries are searched, since the player may
// appear at several seats.
void CGameTableBase::DropReferences(const TablePlayer* player)
{
    for (int seat = 0; seat < kMaxSeats; ++seat) {
        if (seatPlayer_[seat] == player)
            seatPlayer_[seat] = nullptr;
        for (auto it = lookersOn_[seat].begin(); it != lookersOn_[seat].end();) {
            if (it->second == player)
                it = lookersOn_[seat].erase(it);
            else
                ++it;
        }
    }
}

// Seats a player or adds a looker-on, replacing any entry with the same user id. Returns the
// number of seated players, or -1. Ownership moves only on success; after -1 the caller's pointer
// still holds the object.
int CGameTableBase::SeatPlayer(std::unique_ptr<TablePlayer>&& player)
{
    if (!player || !ValidSeat(player->seat))
        return -1;
    const int seat = player->seat;
    auto existing = players_.find(player->userId);
    const TablePlayer* old = existing != players_.end() ? existing->second.get() : nullptr;
    if (!player->lookerOn) {
        // The seat must be free, or held by the same user's entry that is replaced.
        if (seatPlayer_[seat] && seatPlayer_[seat] != old)
            return -1;
        // The entry to be replaced is not counted. On a full table of four, a seated user who
        // comes back gives 4 - 1 = 3, which is below 4, and is let in.
        int seated = PlayerCount();
        if (old && !old->lookerOn)
            --seated;
        if (seated >= seats_)
            return -1;
    }
    if (old) {
        // The old pointers have to go first, because the erase destroys the object they point to.
        DropReferences(old);
        players_.erase(existing);
    }
    // Taken before the move, which leaves player empty.
    TablePlayer* p = player.get();
    players_[p->userId] = std::move(player);
    if (p->lookerOn) {
        lookersOn_[seat][p->userId] = p;
    } else {
        seatPlayer_[seat] = p;
        // A ready mark left from before must not count for the player who now sits here.
        state_[seat] &= ~kSeatStateReady;
    }
    return PlayerCount();
}

// Takes the first entry of players_, which may be a looker-on. The leaving host must already be
// erased, or it could be picked again. On an empty table the host becomes 0 and hostChanged_ is
// not set.
void CGameTableBase::PassHostOn()
{
    for (const auto& [userId, object] : players_) {
        if (object) {
            host_ = userId;
            hostChanged_ = true;
            return;
        }
    }
    host_ = 0;
}

// Returns the seat that was freed, or -1 both for an unknown user and for one who held no seat.
// The object is handed out only when destroy is false and released is given; otherwise it is
// destroyed here.
int CGameTableBase::RemovePlayer(int userId, bool destroy, std::unique_ptr<TablePlayer>* released)
{
    auto it = players_.find(userId);
    if (it == players_.end())
        return -1;
    // Moving the object out first keeps its address valid for the seat search and DropReferences
    // after the map entry is gone.
    std::unique_ptr<TablePlayer> object = std::move(it->second);
    players_.erase(it);
    userRecords_.erase(userId);
    int seat = -1;
    for (int s = 0; s < seats_; ++s)
        if (seatPlayer_[s] == object.get())
            seat = s;
    DropReferences(object.get());
    if (host_ == userId)
        PassHostOn();
    if (!destroy && released)
        *released = std::move(object);
    object.reset();
    if (seat >= 0)
        ClearSeat(seat);
    return seat;
}

void CGameTableBase::RemoveLookerOn(int userId, int seat)
{
    if (ValidSeat(seat))
        lookersOn_[seat].erase(userId);
    auto it = players_.find(userId);
    if (it == players_.end() || !it->second->lookerOn)
        return;  // a seated player is removed with RemovePlayer
    // Covers the other seats too, as the user may be listed at a seat other than the one passed
    // in.
    DropReferences(it->second.get());
    players_.erase(it);
}

// Without removeFromMap only the looker-on lists change. With it the user's object is destroyed as
// well, whether seated or looking on.
void CGameTableBase::RemoveFromAllSeats(int userId, bool removeFromMap)
{
    for (auto& lookers : lookersOn_)
        lookers.erase(userId);
    if (!removeFromMap)
        return;
    auto it = players_.find(userId);
    if (it == players_.end())
        return;
    DropReferences(it->second.get());
    players_.erase(it);
}

bool CGameTableBase::IsSeatedPlayer(int userId) const
{
    auto it = players_.find(userId);
    return it != players_.end() && it->second && it->second->lookerOn == 0;
}

bool CGameTableBase::IsLookerOn(int userId) const
{
    auto it = players_.find(userId);
    return it != players_.end() && it->second && it->second->lookerOn != 0;
}

TablePlayer* CGameTableBase::FindSeatedPlayer(int userId) const
{
    // The check has just found the user, so at() cannot throw.
    return IsSeatedPlayer(userId) ? players_.at(userId).get() : nullptr;
}

TablePlayer* CGameTableBase::FindLookerOn(int userId) const
{
    return IsLookerOn(userId) ? players_.at(userId).get() : nullptr;
}

int CGameTableBase::PlayerCount() const
{
    int n = 0;
    for (const auto& entry : players_)
        if (entry.second && !entry.second->lookerOn)
            ++n;
    return n;
}

bool CGameTableBase::IsFull() const
{
    return PlayerCount() == seats_;
}

bool CGameTableBase::IsEmpty() const
{
    return PlayerCount() == 0;
}

bool CGameTableBase::IsFullAndConfigured() const
{
    return IsFull() && config_->Field(kConfigFixedMode) != 0;
}

void CGameTableBase::ClearSeat(int seat)
{
    if (!ValidSeat(seat))
        return;
    seatPlayer_[seat] = nullptr;
    // The list holds plain pointers, so clearing it destroys nobody; the objects still belong to
    // players_.
    lookersOn_[seat].clear();
    property_[seat] = 0;
    second_[seat] = 0;
    leaveTick_[seat] = 0;
    thinkingMs_[seat] = 0;
    seatTurnStart_[seat] = 0;
    seatHadTurn_[seat] = false;
    events_[seat] = 0;
    state_[seat] = 0;
    notReady_[seat] = 0;
    side_[seat] = -1;
}

void CGameTableBase::AddUserRecord(int userId, std::string bytes)
{
    userRecords_.emplace(userId, std::move(bytes));
}

int CGameTableBase::UserRecordCount(int userId) const
{
    return static_cast<int>(userRecords_.count(userId));
}

bool CGameTableBase::IsPlaying(int seat) const
{
    return ValidSeat(seat) && seatPlayer_[seat] && seatPlayer_[seat]->sitsOut == 0;
}

// Every player first takes part again. In the mode where fewer may play, those who are not ready
// are then marked as sitting out, so the ready bits must be settled before this call.
bool CGameTableBase::ResetSeatFlags()
{
    for (int seat = 0; seat < seats_; ++seat)
        if (seatPlayer_[seat])
            seatPlayer_[seat]->sitsOut = 0;
    if (AnySecondWord(kSecondSeatCopies) && !AnySecondWord(kSecondBit2)) {
        for (int seat = 0; seat < seats_; ++seat) {
            if (!(state_[seat] & kSeatStateReady)) {
                if (seatPlayer_[seat])
                    seatPlayer_[seat]->sitsOut = 1;
                // Counts calls in a row, for empty seats as well: not ready, not ready, ready
                // gives 1, 2, 0.
                ++notReady_[seat];
            } else {
                notReady_[seat] = 0;
            }
        }
    }
    return AnySecondWord(kSecondBit2);
}

bool CGameTableBase::OthersAgree(int seat) const
{
    if (!ValidSeat(seat))
        return false;
    for (int other = 0; other < seats_; ++other) {
        if (other == seat)
            continue;
        // Another seat does not stand in the way when it has set its own diagonal entry, when the
        // entry for this pair is set, or when it is not playing. A single seat with none of these
        // makes the answer false.
        if (agreement_[other][other] || agreement_[seat][other] || !IsPlaying(other))
            continue;
        return false;
    }
    return true;
}

bool CGameTableBase::CollectSeating(int32_t* out, int capacity) const
{
    // One leading int plus 13 for each seat: four seats need 53. This and the seat check come
    // before the first write, so a false return leaves out untouched.
    if (capacity < 1 + 13 * seats_)
        return false;
    for (int seat = 0; seat < seats_; ++seat)
        if (!(state_[seat] & kSeatStateBit1) || !seatPlayer_[seat])
            return false;
    out[0] = seats_;
    for (int seat = 0; seat < seats_; ++seat) {
        int32_t* row = out + 1 + 13 * seat;
        std::memset(row, 0, 13 * sizeof(int32_t));
        const TablePlayer& p = *seatPlayer_[seat];
        row[0] = p.userId;
        row[1] = seat;
        row[2] = p.score;
        row[3] = p.silver;
        // Worked out afresh from the score instead of taken from p.level; the title follows from
        // the sixth int of the row.
        row[4] = LevelOf(p.score, levelScale_);
        CopyTitle(row[4], reinterpret_cast<char*>(row + 5));
    }
    return true;
}

int CGameTableBase::PlayersWithPositiveId() const
{
    int n = 0;
    for (int seat = 0; seat < seats_; ++seat)
        if (seatPlayer_[seat] && seatPlayer_[seat]->userId > 0)
            ++n;
    return n;
}

// Bit n stands for seat n, and a player who sits out counts as empty. With seat 1 empty and seat 3
// sitting out the mask is 2 + 8 = 10.
int CGameTableBase::EmptySeatMask() const
{
    int mask = 0;
    for (int seat = 0; seat < seats_; ++seat)
        if (!seatPlayer_[seat] || seatPlayer_[seat]->sitsOut)
            mask |= 1 << seat;
    return mask;
}

void CGameTableBase::CopyOneSeat(int seat)
{
    if (!ValidSeat(seat))
        return;
    SeatCopy& copy = seatCopies_[seat];
    // An empty seat ends up with an all-zero copy, whose userId of 0 is what TakesPart reads as
    // nobody.
    std::memset(&copy, 0, sizeof copy);
    const TablePlayer* p = seatPlayer_[seat];
    if (!p)
        return;
    copy.userId = p->userId;
    copy.seat = seat;
    copy.score = p->score;
    copy.silver = p->silver;
    copy.level = p->level;
    copy.sitsOut = p->sitsOut;
    copy.runningTotal = p->runningTotal;
    copy.boutsHere = p->boutsHere;
    copy.flags = p->flags;
}

// With all false the copies of empty seats keep their old contents; with all true they are zeroed.
void CGameTableBase::CopySeatData(bool all)
{
    for (int seat = 0; seat < seats_; ++seat)
        if (seatPlayer_[seat] || all)
            CopyOneSeat(seat);
}

bool CGameTableBase::TakesPart(int seat) const
{
    if (!ValidSeat(seat))
        return false;
    // In this mode the copy decides, so a player who has left since the copying still takes part.
    if (AnySecondWord(kSecondSeatCopies))
        return seatCopies_[seat].userId != 0;
    return seatPlayer_[seat] != nullptr;
}

// ---- Online state.

std::optional<std::string> CGameTableBase::OnlineRecord() const
{
    // The record is returned by value, so the caller never reads the shared string outside the
    // lock.
    ScopedLock lock(onlineLock_);
    return onlineRecord_;
}

void CGameTableBase::SetOnlineRecord(std::optional<std::string> record)
{
    ScopedLock lock(onlineLock_);
    onlineRecord_ = std::move(record);
}

int CGameTableBase::OnlineCount() const
{
    ScopedLock lock(onlineLock_);
    int n = 0;
    // Players who sit out are not counted even when they are online.
    for (int seat = 0; seat < seats_; ++seat)
        if (IsPlaying(seat) && seatPlayer_[seat]->IsOnline())
            ++n;
    return n;
}

bool CGameTableBase::SeatOnline(int seat) const
{
    if (!ValidSeat(seat))
        return false;
    ScopedLock lock(onlineLock_);
    return IsPlaying(seat) && seatPlayer_[seat]->IsOnline();
}

// ---- Solo tables and made-up players.

void CGameTableBase::SetProgramFileName(std::string name)
{
    std::lock_guard<std::mutex> guard(g_programNameLock);
    g_programName = std::move(name);
}

std::string CGameTableBase::SoloSettingsFile()
{
    std::lock_guard<std::mutex> guard(g_programNameLock);
    // Keeps at most the first four characters: "VaMuSvr" gives "VaMusvr.ini". A shorter name is
    // used whole.
    return g_programName.substr(0, 4) + "svr.ini";
}

int CGameTableBase::KickTime() const
{
    // Read from the settings file on each call, with 120 when the entry is missing.
    return platform::IniGetInt(SoloSettingsFile(), "SoloAlone", "KickTime", 120);
}

std::string CGameTableBase::SeatName(int seat)
{
    static const char* const signs[kMaxSeats] = {"【甲】", "【乙】", "【丙】", "【丁】",
                                                 "【戊】", "【己】", "【庚】", "【辛】"};
    // A seat outside the table of signs gets this name with no sign added.
    std::string name = "游戏玩家";
    if (seat >= 0 && seat < kMaxSeats)
        name += signs[seat];
    return name;
}

// entry.seat must be set beforehand, because the name is built from it. seat and inUse are left as
// they are.
void CGameTableBase::MakeUpPlayer(MadeUpPlayer& entry)
{
    entry.flag = RandomBelow(100) < 10 ? 1 : 0;
    entry.sex = RandomBelow(2);
    entry.picture = RandomBelow(107);
    entry.value = RandomBelow(91) + 10;
    int face = RandomBelow(187);
    // Faces 0 and 1 are each tied to one sex: sex 1 never keeps face 0 and sex 0 never keeps face
    // 1, the other one being used instead.
    if (entry.sex == 1 && face == 0)
        face = 1;
    else if (entry.sex == 0 && face == 1)
        face = 0;
    entry.face = face;
    std::memset(entry.zero68, 0, sizeof entry.zero68);
    std::memset(entry.zero96, 0, sizeof entry.zero96);
    entry.score = 1000;
    entry.silver = 100;
    entry.level = LevelOf(100, levelScale_);
    std::memset(entry.name, 0, sizeof entry.name);
    const std::string name = SeatName(entry.seat);
    // At most 31 of the 32 bytes are copied, so the final zero from the memset survives.
    std::memcpy(entry.name, name.data(), std::min(name.size(), sizeof entry.name - 1));
}

// Slots are filled in entry order without gaps, so a slot number is not a seat. Returns how many
// were filled; later slots keep what an earlier call wrote.
int CGameTableBase::MadeUpNames(const MadeUpPlayer* entries, int n)
{
    if (!madeUpNames_)
        madeUpNames_ = std::make_unique<char[]>(static_cast<size_t>(seats_) * kNameSlotBytes);
    int slot = 0;
    for (int i = 0; i < n && slot < seats_; ++i) {
        if (!entries[i].inUse)
            continue;
        char* out = madeUpNames_.get() + slot * kNameSlotBytes;
        std::memset(out, 0, kNameSlotBytes);
        // Stops at 32 bytes even if the name has no terminator; the 52-byte slot was zeroed, so
        // the text is always ended.
        std::memcpy(out, entries[i].name, strnlen(entries[i].name, sizeof entries[i].name));
        ++slot;
    }
    return slot;
}

const char* CGameTableBase::MadeUpNameSlot(int index) const
{
    if (!madeUpNames_ || !ValidSeat(index))
        return nullptr;
    return madeUpNames_.get() + index * kNameSlotBytes;
}

void CGameTableBase::MadeUpPairs(int seat, const MadeUpPlayer* entries, int n)
{
    if (!ValidSeat(seat))
        return;
    if (!madeUpPairs_)
        madeUpPairs_ = std::make_unique<int32_t[]>(static_cast<size_t>(seats_) * seats_ * kPairCellInts);
    for (int i = 0; i < n; ++i) {
        const MadeUpPlayer& e = entries[i];
        if (!e.inUse || e.seat == seat || !ValidSeat(e.seat))
            continue;
        // One row for each viewing seat: with four seats, seat 1 looking at seat 2 uses cell 1 * 4
        // + 2 = 6, which starts at int 48.
        int32_t* cell = madeUpPairs_.get() + (seat * seats_ + e.seat) * kPairCellInts;
        cell[0] = e.sex;
        cell[1] = e.picture;
        cell[2] = e.face;
    }
}

// Null until MadeUpPairs has allocated the table; after that a pair not yet stored reads as zeros.
const int32_t* CGameTableBase::MadeUpPairRow(int seat, int other) const
{
    if (!madeUpPairs_ || !ValidSeat(seat) || !ValidSeat(other))
        return nullptr;
    return madeUpPairs_.get() + (seat * seats_ + other) * kPairCellInts;
}

void CGameTableBase::MadeUpPairLookup(int seat, int other, MadeUpPlayer& entry)
{
    // Fills the whole entry with fresh values first; a stored cell then replaces sex, picture and
    // face, so the seat sees the same looks again.
    MakeUpPlayer(entry);
    const int32_t* cell = MadeUpPairRow(seat, other);
    if (!cell)
        return;
    entry.sex = cell[0];
    entry.picture = cell[1];
    entry.face = cell[2];
}

void CGameTableBase::MadeUpAll(int seat, MadeUpPlayer* entries, int n)
{
    for (int i = 0; i < n; ++i)
        if (entries[i].inUse && entries[i].seat != seat)
            MakeUpPlayer(entries[i]);
    // Has to come after the loop, since it stores the looks just made.
    MadeUpPairs(seat, entries, n);
}
