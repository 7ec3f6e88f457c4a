// The deal at the test table: readiness, the deal start per viewer, the play phase,
// the computer seats' moves and the deal's end.

#include "tools/gameserver/CardTable.h"

#include "rules/CardList.h"
#include "rules/SeatHint.h"
#include "rules/TableBits.h"

namespace gameserver {

namespace {

// Copies a record's bytes as they lie in memory, so it suits plain records without pointers.
template <class Record>
Bytes Of(const Record& record)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
    return Bytes(bytes, bytes + sizeof record);
}

}  // namespace

bool CardTable::SeatReady(int32_t seat) const
{
    return (rules_.SeatStateWord(seat) & kSeatStateReady) != 0;
}

// The ready notice goes out before the deal can start, so clients hear of the last ready seat
// ahead of the deal's start.
void CardTable::MarkReady(int32_t seat)
{
    rules_.MarkReady(seat);
    NotifyAll(kNotifyReady, ReadyRecord(seat));
    StartDealWhenAllReady();
}

// Runs after each seat that gets ready and returns early until all four are seated and ready. If
// the rules refuse the bout, the table's own flags stay unchanged.
void CardTable::StartDealWhenAllReady()
{
    for (int32_t seat = 0; seat < kSeats; ++seat)
        if (!rules_.SeatPlayerAt(seat) || !SeatReady(seat))
            return;
    int refusedSeat = -1;
    if (rules_.StartBout(refusedSeat, BoutParams{}) != 1)
        return;
    dealRunning_ = true;
    playPhase_ = false;
    ++turnSerial_;
    // Not a case for NotifyAll: the record is built anew for each viewer's seat.
    for (int32_t seat = 0; seat < kSeats; ++seat) {
        if (SessionAt(seat) == 0)
            continue;
        DealStartRecord start;
        rules_.BuildDealStart(&start, sizeof start, seat, false);
        Notify(SessionAt(seat), kNotifyDealStart, Of(start));
    }
    const uint64_t serial = turnSerial_;
    // The play phase waits for the clients' deal animation. If the serial has moved on by then,
    // the callback belongs to an earlier state and does nothing.
    timers_.At(host_.NowMs() + options_.dealAnimationMs, [this, serial] {
        if (serial == turnSerial_)
            StartPlayPhase();
    });
}

void CardTable::StartPlayPhase()
{
    playPhase_ = true;
    NotifyAll(kNotifyPlayPhase, Bytes());
    ScheduleTurn();
}

void CardTable::ScheduleTurn()
{
    // Raised before the early return, so a move planned earlier is void even when no new one is
    // planned. Say a person's timeout holds serial 5 and the person plays in time: this makes it
    // 6, and the old timer finds 5 != 6 and leaves the turn alone.
    const uint64_t serial = ++turnSerial_;
    const int32_t seat = rules_.TurnSeat();
    if (!dealRunning_ || !playPhase_ || !IsValidSeat(seat))
        return;
    // A computer seat thinks; a person has the turn's time and the grace after it.
    const int64_t delay = IsComputer(seat) ? options_.thinkMs
                                           : static_cast<int64_t>(rules_.TurnTimeoutMs()) + options_.turnGraceMs;
    timers_.At(host_.NowMs() + delay, [this, serial, seat] {
        if (serial == turnSerial_ && dealRunning_ && rules_.TurnSeat() == seat)
            MoveFor(seat);
    });
}

PlayRecord CardTable::PlayOf(int32_t seat) const
{
    PlayRecord play{};
    play.seat = seat;
    if (const TablePlayer* player = rules_.SeatPlayerAt(seat))
        play.userId = player->userId;
    play.roomId = rules_.RoomId();
    play.tableNumber = rules_.TableNumber();
    play.nextSeat = -1;
    ClearCombo(play.play);
    return play;
}

// Tries the hint first and falls back to a pass. Both go through the same validation as a client's
// move.
void CardTable::MoveFor(int32_t seat)
{
    PlayRecord play = PlayOf(seat);
    if (SeatHintPlay(rules_, seat, play.play) && rules_.ValidatePlay(play)) {
        ApplyPlay(play);
        return;
    }
    PassRecord pass{};
    pass.seat = seat;
    if (rules_.ValidatePass(pass))
        ApplyPass(pass);
}

// The unit is sent after both calls into the rules, because it also tells clients whose turn is
// next. The last play leads to FinishDeal instead of a new turn.
void CardTable::ApplyPlay(PlayRecord& record)
{
    rules_.ApplyPlay(record);
    const bool over = rules_.AfterPlay(record) == 1;
    if (over) {
        // No seat has a turn after the deal's last play.
        record.nextSeat = -1;
        record.nextSeconds = 0;
    }
    NotifyAll(kNotifyPlay, Of(record));
    if (over)
        FinishDeal();
    else
        ScheduleTurn();
}

void CardTable::ApplyPass(PassRecord& record)
{
    const bool over = rules_.Pass(record) == 1;
    if (over) {
        record.nextSeat = -1;
        record.nextSeconds = 0;
    }
    NotifyAll(kNotifyPass, Of(record));
    if (over)
        FinishDeal();
    else
        ScheduleTurn();
}

// The result is built and sent before EndDeal closes the deal in the rules. Raising the serial at
// the end voids a move still waiting in the timers.
void CardTable::FinishDeal()
{
    DealResultRecord result;
    rules_.FinishDeal(&result, sizeof result, false);
    NotifyAll(kNotifyResult, Of(result));
    rules_.EndDeal(0, 0);
    dealRunning_ = false;
    playPhase_ = false;
    ++turnSerial_;
}

}  // namespace gameserver
