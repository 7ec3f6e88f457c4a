#pragma once
// A small client made of the library's wire code: the greeting, request units made
// by the message builder, and the reassembly that the real client runs on what the
// server sends.

#include "tools/gameserver/ServerRecords.h"

#include "framework/net/KvlReassembly.h"
#include "platform/Socket.h"

#include <functional>
#include <memory>
#include <vector>

namespace gameserver_test {

using gameserver::Bytes;

struct Received {
    int32_t word1 = 0;   // reply code or notification id
    int32_t serial = 0;
    Bytes data;
};

class WireClient : private KvlMessageSink {
public:
    WireClient();

    // Connects to 127.0.0.1:port and sends the greeting unless told not to.
    bool Connect(uint16_t port, bool greet = true);
    void SendRaw(const Bytes& bytes);
    // Sends a request (its units); with wait the reassembly awaits its reply.
    // Returns the request serial.
    int32_t Request(int32_t id, const Bytes& body, bool wait);
    // The units of a request without sending them (the serial is taken).
    std::vector<Bytes> RequestUnits(int32_t id, const Bytes& body, bool wait, bool crc = true);

    // Reads and reassembles until done() holds, the peer closes or 5 s pass.
    bool ReadUntil(const std::function<bool()>& done, int timeoutMs = 5000);
    bool ReadReplies(size_t count) { return ReadUntil([&] { return replies.size() >= count; }); }
    bool ReadNotifications(size_t count) { return ReadUntil([&] { return notifications.size() >= count; }); }
    bool ReadProtocolError() { return ReadUntil([&] { return protocolErrors > 0; }); }
    // Reads until the server closes the connection.
    bool ReadUntilClosed() { return ReadUntil([&] { return peerClosed; }); }

    KvlPeerReassembly& Reassembly() { return *reassembly_; }
    void Close() { socket_.Close(); }

    Bytes raw;  // every byte received
    std::vector<Received> replies;
    std::vector<Received> notifications;
    int protocolErrors = 0;
    bool peerClosed = false;

private:
    void DeliverMessage(KvlPostedMessage message) override;
    void DeliverReply(std::unique_ptr<OriginBlock> origin, std::unique_ptr<MessageRecord> record) override;

    platform::TcpSocket socket_;
    KvlCodecParams params_;
    std::unique_ptr<KvlPeerReassembly> reassembly_;
    int32_t chunkSerial_ = 0;
    int32_t requestSerial_ = 0;
};

// The client's codec settings: the shipped key of entry 2, cipher on.
KvlCodecParams GameChannelParams();
Bytes Words(std::initializer_list<int32_t> words, size_t size = 0);

}  // namespace gameserver_test
