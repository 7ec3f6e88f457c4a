#pragma once
// The test server's table of four seats: the rules' own table logic (CVamuRules over
// CGameTableBase) deals, judges every play and pass and scores the deal; seat 0 is
// taken by the client that enters it, seats 1 to 3 by computer seats that play the
// seat's hint play after a think delay. Runs on the server's thread only; everything
// it sends goes out through TableHost::Deliver.

#include "tools/gameserver/TableSeats.h"
#include "tools/gameserver/TimerList.h"
#include "tools/gameserver/Transcript.h"

#include "platform/RandomSource.h"
#include "rules/CVamuRules.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace gameserver {

// The table's notifications.
constexpr int32_t kNotifyReady = 201160;
constexpr int32_t kNotifySeated = 211011;
constexpr int32_t kNotifyDealStart = 211040;
constexpr int32_t kNotifyResult = 211080;
constexpr int32_t kNotifySnapshot = 211160;
constexpr int32_t kNotifyPlayPhase = 221168;
constexpr int32_t kNotifyPlay = 221170;
constexpr int32_t kNotifyPass = 223100;

struct TableOptions {
    std::optional<uint64_t> seed;   // the shuffle and the seat draws; none: from the system
    int32_t thinkMs = 0;            // a computer seat's delay before it moves
    int32_t dealAnimationMs = 2620; // from the deal start to the play phase (221168)
    bool showPartner = false;       // the deal start shows the partner's cards too
    // A person who does nothing is played for this long after the turn's own time ran out.
    int32_t turnGraceMs = 5000;
};

// One unit the table sends: a reply to a request, or a notification.
struct TableUnit {
    int session = 0;
    std::optional<RequestEntry> request;  // set for a reply
    int32_t word1 = 0;                    // reply code or notification id
    Bytes data;
};

class TableHost {
public:
    virtual ~TableHost() = default;
    virtual int64_t NowMs() const = 0;
    virtual void Deliver(const TableUnit& unit) = 0;
};

class CardTable {
public:
    CardTable(const TableOptions& options, TableHost& host);
    CardTable(const CardTable&) = delete;
    CardTable& operator=(const CardTable&) = delete;

    // The requests the table answers (enter, deal running, ready, chat, play, pass).
    static const std::vector<int32_t>& RequestIds();
    void OnRequest(int session, const RequestEntry& request);
    void OnSessionClosed(int session);
    // The seat a session sits at, -1 when none.
    int32_t SeatOfSession(int session) const;
    // The cards in each seat's hand.
    std::array<std::vector<int32_t>, 4> Hands();

    int64_t NextTimerMs() const;
    void RunDueTimers(int64_t nowMs);

private:
    // Requests.
    void Enter(int session, const RequestEntry& request);
    void Ready(int32_t seat);
    void Play(int32_t seat, const RequestEntry& request);
    void Pass(int32_t seat, const RequestEntry& request);
    void Chat(int32_t seat, const RequestEntry& request);
    void Refuse(const RequestEntry& request, int session, const char* text);

    // The deal.
    void MarkReady(int32_t seat);
    void StartDealWhenAllReady();
    void StartPlayPhase();
    // Plans the move of the seat whose turn it is.
    void ScheduleTurn();
    // The seat's hint play or pass, as a computer seat (or the server for a person
    // whose time ran out) makes it.
    void MoveFor(int32_t seat);
    // An empty play record of the seat as the table sends it.
    PlayRecord PlayOf(int32_t seat) const;
    // A play or a pass the table accepted: applied, the unit to all, then the deal's
    // end or the next turn.
    void ApplyPlay(PlayRecord& record);
    void ApplyPass(PassRecord& record);
    void FinishDeal();

    // Sending: every unit of the table goes out here.
    void Send(TableUnit unit);
    void Reply(int session, const RequestEntry& request, int32_t code, Bytes data);
    void Notify(int session, int32_t id, Bytes data);
    void NotifyAll(int32_t id, const Bytes& data);
    Bytes SeatedRecord(int32_t seat) const;
    Bytes ReadyRecord(int32_t seat) const;

    int SessionAt(int32_t seat) const { return sessionOfSeat_[static_cast<size_t>(seat)]; }
    bool IsComputer(int32_t seat) const;
    bool SeatReady(int32_t seat) const;

    TableOptions options_;
    TableHost& host_;
    const TableSeatList& seats_;
    platform::RandomSource shuffle_;
    platform::RandomSource draws_;
    CVamuRules rules_;
    std::array<int, 4> sessionOfSeat_{};  // 0: no client
    bool dealRunning_ = false;
    bool playPhase_ = false;
    uint64_t turnSerial_ = 0;  // raised by every move, so a planned move that came too late does nothing
    TimerList timers_;
};

}  // namespace gameserver
