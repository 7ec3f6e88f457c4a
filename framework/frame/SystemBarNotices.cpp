/*
 * Turns the raw bytes of the side bars' notifications into plain structs. Each reader wraps the
 * buffer in a BoundedBytes, takes the words and texts it needs from fixed offsets and returns the
 * struct by value, so the readers share no state and can be called in any order. No reader reports
 * a short body: the missing fields come out as 0 or empty, and callers see them as ordinary
 * values.
 */
#include "framework/frame/SystemBarNotices.h"

#include "framework/util/BoundedBytes.h"

SilverChangeNotice ReadSilverChangeNotice(const uint8_t* data, size_t size)
{
    const BoundedBytes body(data, size);
    SilverChangeNotice notice;
    // The word at offset 4 is skipped. A body that ends before offset 20 leaves baseSilver at 0,
    // which the struct counts as not reported.
    notice.userId = body.I32(0);
    notice.kind = body.I32(8);
    notice.amount = body.I32(12);
    notice.held = body.I32(16);
    notice.baseSilver = body.I32(20);
    return notice;
}

TopUpNotice ReadTopUpNotice(const uint8_t* data, size_t size)
{
    const BoundedBytes body(data, size);
    TopUpNotice notice;
    notice.userId = body.I32(0);
    // A missing word reads as 0, and 0 is also a valid choice here: SAFE_BOX for the destination,
    // SILVER for the kind.
    notice.destination = body.I32(4);
    notice.kind = body.I32(8);
    notice.gameId = body.I32(12);
    notice.balance = body.I32(24);
    notice.amount = body.I32(32);
    notice.flags = body.I32(40);
    return notice;
}

AmuletNotice ReadAmuletNotice(const uint8_t* data, size_t size)
{
    const BoundedBytes body(data, size);
    AmuletNotice notice;
    notice.flags = body.I32(0);
    for (int seat = 0; seat < AmuletNotice::kSeats; ++seat) {
        // Two arrays of eight words follow the flags: users at 4 to 35, amounts at 36 to 67. Seat
        // 7, for instance, reads its user at 32 and its amount at 64.
        notice.users[seat] = body.I32(4 + 4 * static_cast<size_t>(seat));
        notice.amounts[seat] = body.I32(36 + 4 * static_cast<size_t>(seat));
    }
    return notice;
}

LotteryStateNotice ReadLotteryState(const uint8_t* data, size_t size)
{
    const BoundedBytes body(data, size);
    LotteryStateNotice notice;
    notice.notifyId = body.I32(0);
    notice.left = body.I32(4);
    notice.played = body.I32(8);
    notice.dealsPerDraw = body.I32(12);
    notice.maximum = body.I32(16);
    notice.used = body.I32(20);
    notice.text = body.Text(40);
    return notice;
}

LotteryStateNotice ReadLotteryState2(const uint8_t* data, size_t size)
{
    const BoundedBytes body(data, size);
    LotteryStateNotice notice;
    // Fills the same struct as ReadLotteryState, so later code need not know which layout arrived;
    // left, for one, sits at 12 here and at 4 there.
    notice.notifyId = body.I32(0);
    notice.maximum = body.I32(4);
    notice.dealsPerDraw = body.I32(8);
    notice.left = body.I32(12);
    notice.played = body.I32(16);
    notice.used = body.I32(20);
    notice.text = body.Text(24);
    return notice;
}

LotteryResultNotice ReadLotteryResult(const uint8_t* data, size_t size)
{
    const BoundedBytes body(data, size);
    LotteryResultNotice notice;
    notice.value4 = body.I32(4);
    notice.value8 = body.I32(8);
    notice.left = body.I32(12);
    notice.used = body.I32(16);
    notice.played = body.I32(20);
    notice.dealsPerDraw = body.I32(24);
    notice.maximum = body.I32(28);
    notice.prize = body.Text(32);
    notice.code = body.Text(48);
    return notice;
}

LotteryBroadcastNotice ReadLotteryBroadcast(const uint8_t* data, size_t size)
{
    const BoundedBytes body(data, size);
    LotteryBroadcastNotice notice;
    notice.kind = body.I32(16);
    notice.sender = body.Text(20);
    notice.message = body.Text(52);
    return notice;
}

ServerTextNotice ReadServerText(const uint8_t* data, size_t size)
{
    const BoundedBytes body(data, size);
    ServerTextNotice notice;
    // Only the text is taken from this body; result keeps its default 0.
    notice.text = body.Text(16);
    return notice;
}

ServerTextNotice ReadTaskAwardFailed(const uint8_t* data, size_t size)
{
    const BoundedBytes body(data, size);
    ServerTextNotice notice;
    notice.result = body.I32(32);
    notice.text = body.Text(8);
    return notice;
}

PlayerChatNotice ReadPlayerChat(const uint8_t* data, size_t size)
{
    const BoundedBytes body(data, size);
    PlayerChatNotice notice;
    notice.userId = body.I32(0);
    notice.text = body.Text(48);
    return notice;
}

TableNotice ReadTableNotice(const uint8_t* data, size_t size)
{
    const BoundedBytes body(data, size);
    TableNotice notice;
    notice.userId = body.I32(0);
    notice.kind = body.I32(8);
    notice.text = body.Text(36);
    return notice;
}
