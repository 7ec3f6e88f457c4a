// The test server's table on arbitrary requests from up to three clients. Layout: a
// sequence of steps, each one byte of kind and what that kind reads; missing bytes
// end the sequence. The byte's low three bits pick the step, the next two the client:
//   0  enter: one byte of seat and the user id 10001 + client
//   1  ready
//   2  a play request: one byte of length and that many bytes, as it arrives
//   3  a pass request: one byte of length and that many bytes
//   4  the client's connection ends
//   5  server time moves on a minute (turns time out, computer seats move)
//   6  an enter request of one byte of length and that many bytes
//   7  a play of the first card of a hint: one byte picks the seat the record names

#include "tools/gameserver/CardTable.h"

#include "platform/ByteOrder.h"

#include <cstddef>
#include <cstdint>

namespace {

class Host : public gameserver::TableHost {
public:
    int64_t NowMs() const override { return now; }
    void Deliver(const gameserver::TableUnit& unit) override { bytes += unit.data.size() + 1; }
    int64_t now = 0;
    size_t bytes = 0;
};

gameserver::RequestEntry Request(int session, int32_t id, gameserver::Bytes body)
{
    gameserver::RequestEntry request;
    request.session = session;
    request.id = id;
    request.wait = 1;
    request.bodyBytes = static_cast<int32_t>(body.size());
    request.body = std::move(body);
    return request;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Host host;
    gameserver::TableOptions options;
    options.seed = 5;
    options.dealAnimationMs = 0;
    gameserver::CardTable table(options, host);
    size_t at = 0;
    while (at < size) {
        const uint8_t kind = data[at++];
        const int session = 1 + ((kind >> 3) & 3) % 3;
        switch (kind & 7) {
        case 0: {
            if (at >= size)
                return 0;
            gameserver::Bytes body(108);
            PutI32(body.data(), 10001 + session);
            PutI32(body.data() + 20, static_cast<int8_t>(data[at++]));
            table.OnRequest(session, Request(session, 200110, body));
            break;
        }
        case 1: table.OnRequest(session, Request(session, 201160, gameserver::Bytes(32))); break;
        case 2:
        case 3:
        case 6: {
            if (at >= size)
                return 0;
            const size_t length = data[at++];
            const size_t n = length <= size - at ? length : size - at;
            const int32_t id = (kind & 7) == 2 ? 221080 : (kind & 7) == 3 ? 223000 : 200110;
            table.OnRequest(session, Request(session, id, gameserver::Bytes(data + at, data + at + n)));
            at += n;
            break;
        }
        case 4: table.OnSessionClosed(session); break;
        case 5: host.now += 60000; break;
        case 7: {
            if (at >= size)
                return 0;
            const auto hands = table.Hands();
            const int32_t seat = data[at++] % 5;
            gameserver::Bytes body(68);
            PutI32(body.data() + 12, seat);
            PutI32(body.data() + 48, 1);        // a single
            PutI32(body.data() + 52, 1);
            PutI32(body.data() + 60, 1);
            const int32_t own = table.SeatOfSession(session);
            const int32_t card = own >= 0 && !hands[static_cast<size_t>(own)].empty()
                                     ? hands[static_cast<size_t>(own)].front()
                                     : 0;
            PutI32(body.data() + 64, card);
            table.OnRequest(session, Request(session, 221080, body));
            break;
        }
        }
        // The moves that are due, each one planning the next.
        for (int i = 0; i < 500 && table.NextTimerMs() >= 0 && table.NextTimerMs() <= host.now; ++i)
            table.RunDueTimers(host.now);
    }
    return 0;
}
