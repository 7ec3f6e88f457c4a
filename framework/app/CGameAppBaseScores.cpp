// The application's score, silver and status updates from server notifications, the
// score history, the match ranking, the views' refresh messages, the room switch and
// the silver-limit and subsidy replies.

#include "framework/app/CGameAppBase.h"

#include "framework/app/NoticeText.h"
#include "framework/frame/GameFrameBase.h"
#include "framework/util/BoundedBytes.h"
#include "framework/util/GbkText.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace {

constexpr uint32_t EV_MATCH_RANKING = 80000022;
constexpr uint32_t EV_REFRESH_ADVERT_BAR = 80000054;
constexpr uint32_t EV_REFRESH_USER_LIST = 80000055;
constexpr uint32_t EV_UPDATE_USER_LIST = 80000056;
constexpr uint32_t EV_FETCH_SILVER = 80000082;

bool ValidSeat(int64_t seat)
{
    return seat >= 0 && seat < kAppSeats;
}

// Server values are added as the 32-bit words they are (wrapping, never undefined).
int32_t Sum(int32_t a, int32_t b)
{
    // Unsigned addition wraps, so 2147483647 + 1 becomes -2147483648, where a signed addition
    // would be undefined.
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// A null object is skipped, so callers can pass a lookup result without testing it. The message
// lives on the stack and is delivered by a direct call.
void SendTo(EngineObject* object, uint32_t code, uintptr_t param)
{
    if (!object)
        return;
    EngineMessage message(0, code, param, 0);
    object->OnMessage(message);
}

template <class... Args>
std::string Format(const char* format, Args... args)
{
    // Text longer than 511 bytes is cut. The arguments reach snprintf unchanged, so their types
    // must match the format, which is why the callers cast to long long for %lld.
    char text[512];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

}  // namespace

// ---- deal results and seat values ----

void CGameAppBase::OnGameResult(const uint8_t* data, size_t length)
{
    BoundedBytes v(data, length);
    const DealResultBase r = v.Record<DealResultBase>(0);
    // The whole result is kept before any record changes; fields missing from a short message are
    // 0 in it.
    lastResult_ = r;
    const bool silverRoom = IsSilverRoom();
    if (IsMatch()) {
        // In a match, score and silver go to the match records, and wins, losses and bouts are not
        // counted. The seat count comes from the message here, but from GetSeatCount in the other
        // branch.
        int players = std::clamp<int32_t>(r.seats, 0, kMatchPlayers);
        for (int i = 0; i < players; ++i) {
            matchPlayers_[i].score = Sum(r.scoreBefore[i], r.scoreChange[i]);
            matchPlayers_[i].silver = Sum(r.silverBefore[i], r.silverChange[i]);
        }
    } else {
        int seats = std::clamp(GetSeatCount(), 0, kAppSeats);
        for (int i = 0; i < seats; ++i) {
            PlayerRecord& p = seatPlayers_[i];
            // Bit i of the mask stands for seat i: a mask of 5 (binary 101) skips seats 0 and 2.
            // Seats without a user are skipped too, so no counters build up in empty records.
            if (p.userId == 0 || (static_cast<uint32_t>(r.emptySeatMask) & (1u << i)) != 0)
                continue;
            p.level = r.levelAfter[i];
            CopyToField(p.levelText, FieldText(r.levelTitles[i]));
            p.score = Sum(r.scoreBefore[i], r.scoreChange[i]);
            p.silver = Sum(r.silverBefore[i], r.silverChange[i]);
            p.bouts = Sum(p.bouts, 1);
            // The room type decides which change makes a win or a loss. In a silver room, a score
            // change of 5 with a silver change of 0 counts as a draw.
            int32_t change = silverRoom ? r.silverChange[i] : r.scoreChange[i];
            if (change > 0)
                p.wins = Sum(p.wins, 1);
            else if (change < 0)
                p.losses = Sum(p.losses, 1);
            else
                p.draws = Sum(p.draws, 1);
        }
    }
    // The history follows the same choice of silver or score, and in a match it is filled as well.
    // It comes before the refreshes, so the views find all data updated.
    AddScoreHistory(silverRoom ? r.silverChange : r.scoreChange);
    RefreshAdvertBar();
    RefreshUserList();
    UpdateUserList();
    if (GameFrameBase* frame = GetFrameObject())
        frame->RefreshPlayerDetail();
}

void CGameAppBase::OnBoutScores(const uint8_t* data, size_t length)
{
    BoundedBytes v(data, length);
    int32_t seat = v.I32(4);
    if (!ValidSeat(seat) || seatPlayers_[seat].userId == 0)
        return;
    PlayerRecord& p = seatPlayers_[seat];
    p.level = v.I32(44);
    CopyToField(p.levelText, v.Text(48, sizeof p.levelText));
    // New values are the sums of two words each: 32 and 24 for the score, 36 and 28 for the
    // silver. With 500 at 32 and -20 at 24, the score becomes 480.
    p.score = Sum(v.I32(32), v.I32(24));
    p.silver = Sum(v.I32(36), v.I32(28));
    // Each accepted notification counts as one loss and one bout, whatever the sign of the change.
    p.losses = Sum(p.losses, 1);
    p.bouts = Sum(p.bouts, 1);
    RefreshUserList();
    if (GameFrameBase* frame = GetFrameObject())
        frame->RefreshPlayerDetail();
}

void CGameAppBase::SetPlayerSilver(const uint8_t* data, size_t length)
{
    BoundedBytes v(data, length);
    int32_t seat = v.I32(4);
    // A zero at offset 8 drops the message. SetPlayerScore tests the same word differently: there
    // zero passes and negative values are dropped.
    if (v.I32(8) == 0 || !ValidSeat(seat) || seatPlayers_[seat].userId == 0)
        return;
    // The value at 16 replaces the old one and is not added. In a match it goes to the match
    // record, though the check for an occupied seat above still reads the seat record.
    if (IsMatch())
        matchPlayers_[seat].silver = v.I32(16);
    else
        seatPlayers_[seat].silver = v.I32(16);
    RefreshUserList();
    if (GameFrameBase* frame = GetFrameObject()) {
        frame->RefreshPlayerDetail();
        // The frame also gets the raw message for silver; the score update has no such call.
        frame->OnSeatValueChanged(data, length);
    }
}

void CGameAppBase::SetPlayerScore(const uint8_t* data, size_t length)
{
    BoundedBytes v(data, length);
    int32_t seat = v.I32(4);
    if (v.I32(8) < 0 || !ValidSeat(seat) || seatPlayers_[seat].userId == 0)
        return;
    if (IsMatch())
        matchPlayers_[seat].score = v.I32(16);
    else
        seatPlayers_[seat].score = v.I32(16);
    RefreshUserList();
    if (GameFrameBase* frame = GetFrameObject())
        frame->RefreshPlayerDetail();
}

// The common part of the two balance changes; true when the seat holds the user.
static bool ApplyBalanceChange(CGameAppBase& app, PlayerRecord* seats, MatchPlayerRecord* matchRecords,
                               const BoundedBytes& v, size_t seatOffset)
{
    // The two messages differ here in the position of the seat, which the caller passes in. The
    // user id must match the record at that seat, so a late message for someone who has left the
    // seat changes nothing.
    int32_t seat = v.I32(seatOffset);
    int32_t user = v.I32(0);
    if (!ValidSeat(seat) || user == 0 || seats[seat].userId != user)
        return false;
    // The value is stored if the word at 4 is 2 and the game id is this game's. Otherwise the
    // records stay as they are, but the result is still true and the caller passes the message on.
    if (v.I32(4) == 2 && v.I32(12) == app.GetGameId()) {
        int32_t which = v.I32(8);
        int32_t value = v.I32(24);
        bool match = app.IsMatch() != 0;
        // 0 selects silver and 1 selects score. Another number stores nothing, yet the list is
        // refreshed.
        if (which == 0)
            (match ? matchRecords[seat].silver : seats[seat].silver) = value;
        else if (which == 1)
            (match ? matchRecords[seat].score : seats[seat].score) = value;
        app.RefreshUserList();
    }
    return true;
}

void CGameAppBase::OnBalanceChange(const uint8_t* data, size_t length)
{
    BoundedBytes v(data, length);
    // A message whose seat and user do not match is not forwarded either.
    if (!ApplyBalanceChange(*this, seatPlayers_, matchPlayers_, v, 112))
        return;
    if (GameFrameBase* frame = GetFrameObject())
        frame->OnSubSystemEvent104(data, length);
}

void CGameAppBase::OnBalanceChange2(const uint8_t* data, size_t length)
{
    BoundedBytes v(data, length);
    if (!ApplyBalanceChange(*this, seatPlayers_, matchPlayers_, v, 152))
        return;
    // This variant ends in OnAfterBalanceChange2 where the other one calls the frame's event
    // handler directly.
    OnAfterBalanceChange2(data, length);
}

void CGameAppBase::SetSeatNames(const uint8_t* data, size_t length)
{
    BoundedBytes v(data, length);
    constexpr size_t kNameEntry = 52;
    // Names lie in seat order, 52 bytes each, so seat 3 starts at 156. A message of 120 bytes
    // holds two whole entries, and the remaining 16 bytes are ignored.
    size_t entries = v.WholeEntries(0, kNameEntry, kAppSeats);
    // Empty seats are passed over so that no free record gets a name. The frame is told afterwards
    // even if no name was written.
    for (size_t seat = 0; seat < entries; ++seat)
        if (seatPlayers_[seat].userId != 0)
            CopyToField(seatPlayers_[seat].name, v.Text(kNameEntry * seat, kNameEntry));
    if (GameFrameBase* frame = GetFrameObject())
        frame->OnSeatNamesChanged(data, length);
}

// True means that a seated player's status has changed. An unknown user, a different seat or an
// unchanged status gives false without a refresh.
bool CGameAppBase::SetPlayerStatus(const uint8_t* data, size_t length)
{
    BoundedBytes v(data, length);
    int32_t user = v.I32(0);
    int32_t seat = v.I32(4);
    int32_t status = v.I32(8);
    if (!ValidSeat(seat) || status < 0)
        return false;
    PlayerRecord* record = FindPlayer(user);
    if (!record || record->seat != seat || record->status == status)
        return false;
    // With this room setting a player who is not looking on does not take over status changes of
    // others; the own status still passes.
    if (IsRoomConfigBit3() && user != userId_ && !lookOn_)
        return false;
    record->status = status;
    RefreshUserList();
    // FindPlayer returns a pointer into one of two arrays, and the address shows which. For a
    // looker-on the status is stored and the list refreshed, but the result is false and the
    // detail card is left alone.
    if (record >= std::begin(lookerOns_) && record < std::end(lookerOns_))
        return false;
    GameFrameBase* frame = GetFrameObject();
    // The detail card is redrawn if it is showing this user; another player's card is not
    // affected.
    if (frame && frame->GetDetailCardUserId() == user)
        frame->RefreshPlayerDetail();
    return true;
}

bool CGameAppBase::SetPlayerFlag0(const uint8_t* data, size_t length)
{
    BoundedBytes v(data, length);
    PlayerRecord* record = FindPlayer(v.I32(0));
    if (!record || record->seat != v.I32(4))
        return false;
    // A nonzero word at 8 sets the member flag and zero clears it, with the other flags kept.
    // IsMemberUser reads this bit. The result is true if the bit really changed, and no view is
    // refreshed here.
    uint32_t flags = v.I32(8) ? (record->flags | kPlayerFlagMember) : (record->flags & ~kPlayerFlagMember);
    if (flags == record->flags)
        return false;
    record->flags = flags;
    return true;
}

// ---- score history and ranking ----

void CGameAppBase::ResetScoreHistory()
{
    // The two-dimensional array is filled as one continuous run, so the factors must match its
    // declared dimensions.
    std::fill(&scoreHistory_[0][0], &scoreHistory_[0][0] + kAppSeats * kScoreHistoryRows, 0);
    std::fill(std::begin(scoreTotals_), std::end(scoreTotals_), 0);
    scoreCount_ = 0;
}

// The rows form a ring: once kScoreHistoryRows deals are stored, the next one overwrites row 0.
// The totals keep the overwritten deals, so they can differ from the sum of the rows still held.
// values must have an entry for every seat in use.
int CGameAppBase::AddScoreHistory(const int32_t* values)
{
    // The unsigned cast keeps the row index from going negative after the counter has wrapped.
    int row = static_cast<int>(static_cast<uint32_t>(scoreCount_) % kScoreHistoryRows);
    int seats = std::clamp(GetSeatCount(), 0, kAppSeats);
    for (int i = 0; i < seats; ++i) {
        scoreHistory_[i][row] = values[i];
        scoreTotals_[i] = Sum(scoreTotals_[i], values[i]);
    }
    scoreCount_ = Sum(scoreCount_, 1);
    return scoreCount_;
}

// The own entry is moved to the top, then come promoted entries, then the rest, each group by
// rank. This reorders matchRanking_ itself. An empty ranking is still sent to both receivers.
void CGameAppBase::ShowMatchRanking()
{
    int n = std::clamp<int32_t>(matchRanking_.count, 0, kMatchRankingEntries);
    if (n > 0) {
        int64_t keys[kMatchRankingEntries];
        // All keys are computed before anything is swapped, because promotion depends on an
        // entry's position in the list as it stands. Ranks 1, 2, 3 with one promoted and the own
        // entry third give -999999, 2 and -9999997, so the order becomes 3, 1, 2.
        for (int i = 0; i < n; ++i) {
            const MatchRankingEntry& e = matchRanking_.entries[i];
            keys[i] = e.rank;
            if (e.userId != 0 && e.userId == userId_)
                keys[i] -= 10'000'000;
            else if (matchRanking_.promotionFlag && i < matchRanking_.promotedCount)
                keys[i] -= 1'000'000;
        }
        // For each position, every later entry with a smaller key is swapped in.
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j)
                if (keys[j] < keys[i]) {
                    // Key and entry must be swapped together, or later comparisons would use
                    // another entry's key.
                    std::swap(keys[i], keys[j]);
                    std::swap(matchRanking_.entries[i], matchRanking_.entries[j]);
                }
    }
    // Both receivers get the address of the application's ranking, not a copy.
    uintptr_t ranking = reinterpret_cast<uintptr_t>(&matchRanking_);
    SendTo(GetSubSystem(), EV_MATCH_RANKING, ranking);
    SendTo(GetMainGame(), EV_MATCH_RANKING, ranking);
}

// ---- the views ----

EngineObject* CGameAppBase::FindSystemBar(const char* name)
{
    GameFrameBase* frame = GetFrameObject();
    if (!frame || !GetSubSystem())
        return nullptr;
    return frame->FindObjectByName(name);
}

void CGameAppBase::RefreshAdvertBar()
{
    SendTo(FindSystemBar("AdvertBar"), EV_REFRESH_ADVERT_BAR, 0);
}

void CGameAppBase::RefreshUserList()
{
    SendTo(FindSystemBar("UserListBar"), EV_REFRESH_USER_LIST, 0);
}

void CGameAppBase::UpdateUserList()
{
    SendTo(FindSystemBar("UserListBar"), EV_UPDATE_USER_LIST, 0);
}

// ---- room switch ----

int32_t CGameAppBase::FindRoomSwitchTarget(bool next)
{
    // 0 means no switch, both here and for the callers. It is returned while playing, when the
    // current room is not in the list, at the end of the list, and when the neighbour does not
    // admit the player.
    if (IsPlaying())
        return 0;
    auto current = std::find_if(roomsList_.begin(), roomsList_.end(),
                                [&](const RoomListEntry& e) { return e.roomId == hallRoomId_; });
    if (current == roomsList_.end())
        return 0;
    // The edge is tested before the iterator is moved, since stepping outside the list would be
    // undefined. The search does not wrap round to the other end.
    if (next ? current + 1 == roomsList_.end() : current == roomsList_.begin())
        return 0;
    const RoomListEntry& target = next ? *(current + 1) : *(current - 1);
    const PlayerRecord* own = FindPlayer(userId_);
    int32_t score = own ? own->score : 0;
    int32_t silver = own ? own->silver : 0;
    bool admitted = true;
    // The lower limit is exclusive and the upper one inclusive: with 100 and 500, a score of 100
    // is refused while 101 and 500 are admitted. In a mode other than these two, the neighbour is
    // taken without a check. A refused neighbour is not skipped in favour of a room further on.
    if (roomsMode_ == kRoomsModeScore)
        admitted = target.scoreLow < score && score <= target.scoreHigh;
    else if (roomsMode_ == kRoomsModeSilver)
        admitted = target.silverLow < silver && silver <= target.silverHigh;
    return admitted ? target.roomId : 0;
}

void CGameAppBase::SwitchRoomPrev()
{
    if (int32_t target = FindRoomSwitchTarget(false))
        SendRoomSwitch(target);
}

void CGameAppBase::SwitchRoomNext()
{
    if (int32_t target = FindRoomSwitchTarget(true))
        SendRoomSwitch(target);
}

// ---- silver limits and subsidies ----

void CGameAppBase::OfferSilverMove(const std::string& question, int32_t limit, const std::string& refusal,
                                   const std::string& refusalIcon)
{
    // The question is asked when silver may be moved in the game and the input bar exists; in
    // every other case the player gets the timed refusal.
    EngineObject* inputBar = CanMoveSilverInGame() ? FindSystemBar("InputBar") : nullptr;
    if (inputBar) {
        // The message for the OK button is addressed to the input bar and carries the limit. Going
        // through uint32_t first stops a negative limit from being sign-extended in a 64-bit
        // uintptr_t.
        EngineMessage ok(inputBar->GetId(), EV_FETCH_SILVER, static_cast<uintptr_t>(static_cast<uint32_t>(limit)), 0);
        ShowMessageBox(question, ok, EngineMessage(), 10, 53, "zqf财神");
        return;
    }
    ShowTimedNotice(refusal, 10, 48, refusalIcon);
}

void CGameAppBase::OnSilverBelowRoomMin(const uint8_t* data, size_t length)
{
    BoundedBytes v(data, length);
    // The amounts are held in 64 bits so that the difference cannot overflow. A minimum of 1000
    // with 300 carried reports 700 missing, while the limit handed on is the minimum of 1000, not
    // the 700.
    int64_t carried = v.I32(8);
    int64_t minimum = v.I32(12);
    OfferSilverMove(Format("本房间最少需携带银子%lld两\r\n您只携带了%lld两\r\n仍少了%lld两,是否从保险箱划银？",
                           static_cast<long long>(minimum), static_cast<long long>(carried),
                           static_cast<long long>(minimum - carried)),
                    static_cast<int32_t>(minimum), "对不起，您的银子不够啦！", "zqf没钱");
}

void CGameAppBase::OnSilverAboveRoomMax(const uint8_t* data, size_t length)
{
    BoundedBytes v(data, length);
    // The difference is taken the other way round: 5000 carried against a maximum of 3000 reports
    // 2000 too much. The maximum itself is handed on as the limit.
    int64_t carried = v.I32(8);
    int64_t maximum = v.I32(12);
    OfferSilverMove(Format("本房间最多可携带银子%lld两\r\n您携带了%lld两\r\n仍超了%lld两,是否将银子存入保险箱？",
                           static_cast<long long>(maximum), static_cast<long long>(carried),
                           static_cast<long long>(carried - maximum)),
                    static_cast<int32_t>(maximum), "客官，您的银子也太多了，快去存起来吧！", "zqf财神");
}

void CGameAppBase::OnSubsidyConfigResult(bool ok, const std::string& text)
{
    // Success needs no message. On failure the supplied text is shown, or a fixed one if it is
    // empty.
    if (ok)
        return;
    AddChatNotice(BoundedNoticeLine(" <z=qv系统通知> <c=255>", text.empty() ? "获取低保活动配置失败!" : text, "\r\n"));
}

void CGameAppBase::OnSubsidyResult(bool ok, const std::string& text, int, int, int amount)
{
    // Success opens a message box with the amount, while failure goes to the chat as a notice
    // line. The two unnamed numbers are not used.
    if (ok) {
        ShowMessageBox(Format("已赠送银子%d两到%s中!", amount, "游戏"), EngineMessage(), EngineMessage(), 10, 52,
                       "zqf财神");
        return;
    }
    AddChatNotice(BoundedNoticeLine(" <z=qv系统通知> <c=255>", text.empty() ? "领取银子失败!" : text, "\r\n"));
}
