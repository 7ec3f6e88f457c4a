/*
 * Drives a server over a real loopback socket, encoding requests and decoding answers with the
 * library's own wire code. A request is encoded, split into chunks and wrapped into units before
 * it is sent. Nothing is received in the background: ReadUntil pulls bytes and hands them to the
 * reassembly, which calls back into DeliverReply and DeliverMessage to fill the lists that tests
 * inspect. Connect must succeed before any traffic, and the serial counters run on across
 * requests.
 */
#include "tests/tools/gameserver/WireClient.h"

#include "framework/net/GameChannel.h"
#include "framework/net/KvlMessage.h"
#include "framework/util/KvlBuffer.h"
#include "platform/ByteOrder.h"

#include <chrono>

namespace gameserver_test {

KvlCodecParams GameChannelParams()
{
    CGameChannel channel(nullptr, 0, 0, 0, ChannelKeyTable::Defaults());
    // The key has to be selected before CodecParams is read. The channel exists only for this and
    // ends with the function, so the settings are returned by value.
    channel.SelectKey(CGameChannel::kGameServerKeyIndex, 0x100, 0);
    return channel.CodecParams();
}

Bytes Words(std::initializer_list<int32_t> words, size_t size)
{
    // The size is a minimum and the rest is zero: one word with size 12 gives 12 bytes, eight of
    // them zero, while two words with size 4 still give 8.
    Bytes out(std::max(size, words.size() * 4));
    size_t at = 0;
    for (int32_t w : words) {
        PutI32(out.data() + at, w);
        at += 4;
    }
    return out;
}

// The reassembly is built from params_, which works because params_ is declared before reassembly_
// in the class; members are initialised in declaration order.
WireClient::WireClient()
    : params_(GameChannelParams()), reassembly_(std::make_unique<KvlPeerReassembly>(7, 1, params_, kKvlMaxChunk))
{
}

bool WireClient::Connect(uint16_t port, bool greet)
{
    uint32_t address = 0;
    if (!platform::ParseIPv4("127.0.0.1", address) || !socket_.Create())
        return false;
    platform::SocketIo io = socket_.StartConnect(address, port);
    if (io == platform::SocketIo::Failed)
        return false;
    // A pending connect turns writable when it fails as well as when it succeeds, so the socket's
    // connect error must be read before the connection counts as made.
    if (io == platform::SocketIo::WouldBlock &&
        (socket_.Wait(platform::TcpSocket::kWritable, 5000) != platform::TcpSocket::kWritable ||
         socket_.ConnectError() != 0))
        return false;
    if (greet)
        SendRaw(BuildGreeting());
    return true;
}

void WireClient::SendRaw(const Bytes& bytes)
{
    // One call may take only part of the bytes, so the loop continues from the offset reached.
    // When the socket is full it waits up to 5 s for room, then gives up without reporting it to
    // the caller.
    size_t at = 0;
    while (at < bytes.size()) {
        platform::SocketIo io;
        long sent = socket_.Send(bytes.data() + at, bytes.size() - at, io);
        if (sent < 0) {
            if (io == platform::SocketIo::Failed || socket_.Wait(platform::TcpSocket::kWritable, 5000) == 0)
                return;
            continue;
        }
        at += static_cast<size_t>(sent);
    }
}

std::vector<Bytes> WireClient::RequestUnits(int32_t id, const Bytes& body, bool wait, bool crc)
{
    AppHeader header;
    header.words[1] = id;
    CKvlBuffer encoded, list;
    EncodeMessage(header, body.data(), body.size(), params_, encoded);
    SplitChunks(encoded, list, kKvlMaxChunk);
    // The request serial is raised before use, so the first request has serial 1.
    return BuildMessageUnits(list, kKvlUnitKindMessage, ++requestSerial_, wait, chunkSerial_, crc);
}

int32_t WireClient::Request(int32_t id, const Bytes& body, bool wait)
{
    std::vector<Bytes> units = RequestUnits(id, body, wait);
    // Must follow RequestUnits, which advances requestSerial_, and comes before sending so that
    // the reply is already expected.
    if (wait)
        reassembly_->AwaitReply(requestSerial_);
    for (const Bytes& u : units)
        SendRaw(u);
    return requestSerial_;
}

bool WireClient::ReadUntil(const std::function<bool()>& done, int timeoutMs)
{
    // The deadline is fixed once and the remaining time is worked out anew each round, so a slow
    // trickle of bytes cannot extend it.
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (peerClosed || !socket_.IsOpen())
            return false;
        int left = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count());
        if (left <= 0)
            return false;
        if (socket_.Wait(platform::TcpSocket::kReadable, left) == 0)
            return false;
        uint8_t piece[kKvlReadPiece];
        platform::SocketIo io;
        long got = socket_.Receive(piece, sizeof piece, io);
        // Zero bytes means the peer closed in order. Leaving the loop instead of returning false
        // lets done() be asked once more, which is how ReadUntilClosed succeeds.
        if (got == 0 || (got < 0 && io == platform::SocketIo::Failed)) {
            peerClosed = true;
            break;
        }
        if (got > 0)
            raw.insert(raw.end(), piece, piece + got);
        // Messages are delivered to this object during the call, so done() sees them on the next
        // round. A protocol error is counted and reading goes on.
        if (got > 0 && reassembly_->OnReceived(piece, static_cast<size_t>(got), *this) !=
                           KvlPeerReassembly::Result::Ok)
            ++protocolErrors;
    }
    return done();
}

void WireClient::DeliverMessage(KvlPostedMessage message)
{
    Received r;
    r.word1 = message.record->header.Id();
    r.serial = message.origin->requestSerial;
    if (message.record->data)
        r.data.assign(message.record->data.get(), message.record->data.get() + message.record->dataLength);
    notifications.push_back(std::move(r));
}

void WireClient::DeliverReply(std::unique_ptr<OriginBlock> origin, std::unique_ptr<MessageRecord> record)
{
    Received r;
    r.word1 = record->header.Id();
    r.serial = origin->requestSerial;
    // A record without a body has no data pointer, and r.data then stays empty. The bytes are
    // copied because the record is released when this function returns.
    if (record->data)
        r.data.assign(record->data.get(), record->data.get() + record->dataLength);
    replies.push_back(std::move(r));
}

}  // namespace gameserver_test
