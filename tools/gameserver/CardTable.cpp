/*
 * Answers the clients' requests at the table and sends out what follows from them. OnRequest finds
 * the sender's seat and picks a handler; the handler checks the request against the table's state
 * and the rules, then replies or refuses, and an accepted play or pass goes on to ApplyPlay or
 * ApplyPass. Sessions and players are kept apart: sessionOfSeat_ says who is connected, while
 * rules_ holds the seated players, so a player can outlast a connection. Delayed steps wait in
 * timers_ and happen when the owner calls RunDueTimers.
 */
#include "tools/gameserver/CardTable.h"

#include "tools/gameserver/RequestTable.h"

#include "framework/app/PlayerRecord.h"
#include "framework/util/BoundedBytes.h"
#include "framework/util/GbkText.h"
#include "platform/ByteOrder.h"
#include "rules/CardList.h"
#include "rules/TableBits.h"

#include <algorithm>
#include <memory>

namespace gameserver {

namespace {

constexpr int32_t kReplyEntered = 210200;
constexpr int32_t kReplyText = 60031;
constexpr size_t kNotifyReadyBytes = 16;
constexpr size_t kEnterUserAt = 0;
// The seat is the last field read from an enter request, so its body needs at least 24 bytes.
constexpr size_t kEnterSeatAt = 20;
constexpr int32_t kRequestChat = 201211;
constexpr int32_t kRequestDealRunning = 201130;
constexpr int32_t kReplyDealRunning = 210030;  // with the room options word
constexpr int32_t kNotifyTableChat = 211200;
constexpr size_t kChatTextAt = 48;     // in the request, at most 61 bytes and a zero
constexpr size_t kChatTextBytes = 62;
constexpr int32_t kChatKind = 8;       // a player's line
constexpr size_t kChatKindAt = 8;
constexpr size_t kChatLineAt = 36;     // in the notice, the marked-up line

// The offset keeps the table's two sources on different seeds: with seed 7 the shuffle starts from
// 7 and the draws from 8. Without a seed each source is default-constructed.
platform::RandomSource Seeded(const std::optional<uint64_t>& seed, uint64_t offset)
{
    return seed ? platform::RandomSource(*seed + offset) : platform::RandomSource();
}

// Copies the record's memory as it stands, so the struct's layout is what the client receives.
// Callers must fill or zero the fields first.
Bytes RecordBytes(const void* record, size_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(record);
    return Bytes(bytes, bytes + size);
}

// The error text of a refusal, zero-terminated as the client reads it.
Bytes TextBytes(const char* text)
{
    Bytes out(text, text + std::char_traits<char>::length(text));
    out.push_back(0);
    return out;
}

}  // namespace

// Both random sources are given to the rules before the first Reset. Only the computer seats get
// their players here; the remaining seat stays empty until Enter fills it, and an empty seat keeps
// a deal from starting.
CardTable::CardTable(const TableOptions& options, TableHost& host)
    : options_(options),
      host_(host),
      seats_(DescribeTableSeats()),
      shuffle_(Seeded(options.seed, 0)),
      draws_(Seeded(options.seed, 1))
{
    rules_.SetShuffleSource(shuffle_);
    rules_.SetRandomSource(draws_);
    rules_.Reset(true);
    rules_.EnsureTableRecord();
    rules_.SetLevelFace(1);
    if (options_.showPartner)
        rules_.SetSeatWords(0, kPropertyShowPartner, 0);
    for (const SeatDescription& s : seats_) {
        if (!s.computer)
            continue;
        auto player = std::make_unique<TablePlayer>();
        player->userId = s.userId;
        player->seat = s.seat;
        player->score = s.score;
        player->silver = s.silver;
        player->level = s.level;
        rules_.SeatPlayer(std::move(player));
    }
}

// Keep this list in step with OnRequest: an id listed here without a case there ends in the
// default branch and gets no reply. 200110 is enter, 221080 a play and 223000 a pass. Ready uses
// the same number as a request and as a notification.
const std::vector<int32_t>& CardTable::RequestIds()
{
    static const std::vector<int32_t> ids = {200110, kRequestDealRunning, kNotifyReady, kRequestChat, 221080, 223000};
    return ids;
}

// The range check comes first, so a seat number from a request can be passed in unchecked; one out
// of range is simply no computer seat.
bool CardTable::IsComputer(int32_t seat) const
{
    return IsValidSeat(seat) && seats_[static_cast<size_t>(seat)].computer;
}

// Session 0 marks a seat without a client, so it must not match: otherwise asking for session 0
// would find the first unconnected seat.
int32_t CardTable::SeatOfSession(int session) const
{
    for (int32_t seat = 0; seat < kSeats; ++seat)
        if (session != 0 && SessionAt(seat) == session)
            return seat;
    return -1;
}

std::array<std::vector<int32_t>, 4> CardTable::Hands()
{
    std::array<std::vector<int32_t>, 4> hands;
    for (int32_t seat = 0; seat < kSeats; ++seat) {
        int list[kHandSize];
        const int n = rules_.CardsOfSeat(seat, list);
        hands[static_cast<size_t>(seat)].assign(list, list + n);
    }
    return hands;
}

void CardTable::OnRequest(int session, const RequestEntry& request)
{
    // Entering comes before the seat lookup because a new session has no seat yet and would be
    // refused below.
    if (request.id == 200110) {
        Enter(session, request);
        return;
    }
    const int32_t seat = SeatOfSession(session);
    if (seat < 0) {
        Refuse(request, session, "请先入座。");
        return;
    }
    switch (request.id) {
    case kRequestDealRunning:
        // A client asks before it closes: during a deal it confirms first.
        Reply(session, request, dealRunning_ ? kReplyDealRunning : kReplyOk, Bytes(4, 0));
        break;
    case kNotifyReady: Ready(seat); break;
    case 221080: Play(seat, request); break;
    case 223000: Pass(seat, request); break;
    case kRequestChat: Chat(seat, request); break;
    default: break;
    }
}

// A seated player's line goes to every client at the table, the sender's own
// included (an online client shows its own line only when it comes back).
void CardTable::Chat(int32_t seat, const RequestEntry& request)
{
    const BoundedBytes in(request.body.data(), request.body.size());
    // The read is bounded by the body and by the field's 62 bytes. An empty text is dropped
    // without a reply or a notice.
    const std::string_view text = in.Text(kChatTextAt, kChatTextBytes);
    if (text.empty())
        return;
    const std::string line = "<c=0>" + std::string(text) + "\r\n";
    // The extra byte stays zero and ends the text. For "hi" the line is 9 bytes long, so the
    // record has 36 + 9 + 1 = 46.
    Bytes record(kChatLineAt + line.size() + 1, 0);
    PutI32(record.data(), seats_[static_cast<size_t>(seat)].userId);
    PutI32(record.data() + kChatKindAt, kChatKind);
    std::copy(line.begin(), line.end(), record.begin() + static_cast<std::ptrdiff_t>(kChatLineAt));
    NotifyAll(kNotifyTableChat, record);
}

void CardTable::OnSessionClosed(int session)
{
    // The player keeps the seat; the table plays for it when its time runs out.
    for (int& s : sessionOfSeat_)
        if (s == session)
            s = 0;
}

// Seats a session, for a new player or for one who comes back. The refusals come before the table
// is changed, so a refused client leaves the seat as it was. The same user id finds its old player
// again, and with it the running deal; a different user can take over a seat without a client only
// between deals.
void CardTable::Enter(int session, const RequestEntry& request)
{
    const BoundedBytes in(request.body.data(), request.body.size());
    const int32_t userId = in.I32(kEnterUserAt);
    const int32_t seat = in.I32(kEnterSeatAt);
    // An enter record cut before its seat names no seat.
    if (!in.Has(kEnterSeatAt, 4) || !IsValidSeat(seat) || IsComputer(seat) || userId <= 0) {
        Refuse(request, session, "这个座位不能入座。");
        return;
    }
    // The same session may enter its seat again; it then gets the table information once more.
    if (SessionAt(seat) != 0 && SessionAt(seat) != session) {
        Refuse(request, session, "这个座位已经有人了。");
        return;
    }
    TablePlayer* seated = rules_.SeatPlayerAt(seat);
    if (seated && seated->userId != userId) {
        if (dealRunning_) {
            Refuse(request, session, "这个座位正在游戏中。");
            return;
        }
        rules_.RemovePlayer(seated->userId, true);
        // Clearing the pointer drops the reference to the removed player and leads into the block
        // below, which seats the new one.
        seated = nullptr;
    }
    if (!seated) {
        const SeatDescription& s = seats_[static_cast<size_t>(seat)];
        auto player = std::make_unique<TablePlayer>();
        player->userId = userId;
        player->seat = seat;
        player->score = s.score;
        player->silver = s.silver;
        player->level = s.level;
        rules_.SeatPlayer(std::move(player));
    }
    sessionOfSeat_[static_cast<size_t>(seat)] = session;

    // The reply goes out ahead of the notifications, so the client has the table information
    // before it hears who sits there.
    Bytes info(sizeof(TableInfoRecord));
    rules_.BuildTableInfo(info.data(), static_cast<int>(info.size()));
    Reply(session, request, kReplyEntered, std::move(info));
    // Works in both directions: the newcomer learns of each occupied seat, and each connected
    // neighbour learns of the newcomer.
    for (int32_t other = 0; other < kSeats; ++other) {
        if (other == seat || !rules_.SeatPlayerAt(other))
            continue;
        Notify(session, kNotifySeated, SeatedRecord(other));
        if (SessionAt(other) != 0)
            Notify(SessionAt(other), kNotifySeated, SeatedRecord(seat));
    }
    // Someone who enters during a deal missed its start, so the snapshot built for this seat
    // brings the client up to date.
    if (dealRunning_) {
        Bytes snapshot(sizeof(TableSnapshot));
        rules_.BuildSnapshot(snapshot.data(), static_cast<int>(snapshot.size()), seat, false);
        Notify(session, kNotifySnapshot, std::move(snapshot));
    }
}

// A second ready, or one during a deal, is ignored without a reply.
void CardTable::Ready(int32_t seat)
{
    if (dealRunning_ || SeatReady(seat))
        return;
    MarkReady(seat);
    // The computer seats follow a person who got ready.
    for (int32_t other = 0; other < kSeats; ++other) {
        if (!IsComputer(other))
            continue;
        // The state is checked again when the timer runs, because by then the seat may have become
        // ready another way or a deal may have started. Even with a delay of 0 the seat waits for
        // the next RunDueTimers.
        timers_.At(host_.NowMs() + options_.thinkMs, [this, other] {
            if (!dealRunning_ && !SeatReady(other))
                MarkReady(other);
        });
    }
}

// Judges a client's play. The seat named in the body must be the one the session sits at, so a
// client can't play for another seat.
void CardTable::Play(int32_t seat, const RequestEntry& request)
{
    PlayRecord asked;
    const int session = SessionAt(seat);
    if (!ReadPlayRequest(request.body.data(), request.body.size(), asked) || asked.seat != seat) {
        Refuse(request, session, "出牌的座位不对。");
        return;
    }
    // Only the play itself is the client's; the rest of the record is the table's.
    PlayRecord record = PlayOf(seat);
    record.play = asked.play;
    if (!dealRunning_ || !rules_.ValidatePlay(record)) {
        // The turn decides the text: out of turn the client reads that it must wait, otherwise
        // that its cards break the rules.
        Refuse(request, session, rules_.TurnSeat() != seat ? "还没有轮到您出牌。" : "您出的牌不符合规则。");
        return;
    }
    // The reply must precede ApplyPlay, which sends the play to all clients and may also send the
    // deal's result; the sender thus sees its request accepted first.
    Reply(session, request, kReplyOk, Bytes());
    ApplyPlay(record);
}

// Follows the same steps as Play, but from the request just the seat is used: the record judged
// and applied is a fresh one with that seat.
void CardTable::Pass(int32_t seat, const RequestEntry& request)
{
    PassRecord asked;
    const int session = SessionAt(seat);
    if (!ReadPassRequest(request.body.data(), request.body.size(), asked) || asked.seat != seat) {
        Refuse(request, session, "不出的座位不对。");
        return;
    }
    PassRecord record{};
    record.seat = seat;
    if (!dealRunning_ || !rules_.ValidatePass(record)) {
        Refuse(request, session, rules_.TurnSeat() != seat ? "还没有轮到您出牌。" : "这一轮您必须出牌。");
        return;
    }
    Reply(session, request, kReplyOk, Bytes());
    ApplyPass(record);
}

void CardTable::Refuse(const RequestEntry& request, int session, const char* text)
{
    Reply(session, request, kReplyText, TextBytes(text));
}

// ---- Sending.

void CardTable::Send(TableUnit unit)
{
    // Units for session 0 end here, so code that acts for a seat without a client needs no check
    // of its own.
    if (unit.session != 0)
        host_.Deliver(unit);
}

void CardTable::Reply(int session, const RequestEntry& request, int32_t code, Bytes data)
{
    TableUnit unit;
    unit.session = session;
    // Carrying the request is what makes the unit a reply; Notify leaves it unset.
    unit.request = request;
    unit.word1 = code;
    unit.data = std::move(data);
    Send(std::move(unit));
}

void CardTable::Notify(int session, int32_t id, Bytes data)
{
    TableUnit unit;
    unit.session = session;
    unit.word1 = id;
    unit.data = std::move(data);
    Send(std::move(unit));
}

void CardTable::NotifyAll(int32_t id, const Bytes& data)
{
    for (int32_t seat = 0; seat < kSeats; ++seat)
        if (SessionAt(seat) != 0)
            Notify(SessionAt(seat), id, data);
}

// Describes a seat for kNotifySeated. User id, silver, level and score come from the seated player
// when there is one, while name, sex and status come from the seat's description in either case.
Bytes CardTable::SeatedRecord(int32_t seat) const
{
    const SeatDescription& s = seats_[static_cast<size_t>(seat)];
    const TablePlayer* player = rules_.SeatPlayerAt(seat);
    NetPlayerRecord record{};
    record.userId = player ? player->userId : s.userId;
    record.tableNo = 1;
    record.seat = seat;
    record.sex = s.sex;
    record.status = s.characterId;
    CopyToField(record.name, s.name);
    record.silver = player ? player->silver : s.silver;
    record.level = player ? player->level : s.level;
    record.score = player ? player->score : s.score;
    return RecordBytes(&record, sizeof record);
}

// Four 32-bit words fill the 16 bytes: user id, room, table number and seat. A seat without a
// player gives user id 0.
Bytes CardTable::ReadyRecord(int32_t seat) const
{
    Bytes out(kNotifyReadyBytes);
    const TablePlayer* player = rules_.SeatPlayerAt(seat);
    PutI32(out.data(), player ? player->userId : 0);
    PutI32(out.data() + 4, rules_.RoomId());
    PutI32(out.data() + 8, rules_.TableNumber());
    PutI32(out.data() + 12, seat);
    return out;
}

int64_t CardTable::NextTimerMs() const
{
    return timers_.NextDueMs();
}

// A callback may plan further timers or outdate another one taken in the same batch. That is why
// the callbacks test the turn serial or the table's state before they act.
void CardTable::RunDueTimers(int64_t nowMs)
{
    for (std::function<void()>& run : timers_.TakeDue(nowMs))
        run();
}

}  // namespace gameserver
