#pragma once
// The bytes one client sends, taken apart: the greeting (read by its length word,
// never as "the first read"), then units cut by their length prefix, each checked
// against the sender's rules (CRC on every unit, chunk serials +1 per unit from 1,
// request serials +1 per request from 1, chunk numbers from 1) and joined into
// requests by the library's reassembly.

#include "tools/gameserver/Transcript.h"

#include "framework/net/KvlReassembly.h"

#include <string>

namespace gameserver {

class ClientStreamEvents {
public:
    virtual ~ClientStreamEvents() = default;
    virtual void OnGreeting() = 0;
    // A whole, decoded request (timeMs left 0).
    virtual void OnRequest(RequestEntry request) = 0;
    virtual void OnViolation(const std::string& what) = 0;
};

class ClientStream : private KvlMessageSink {
public:
    ClientStream(int session, const KvlCodecParams& params, ClientStreamEvents& events);

    // Takes received bytes; false once the stream has ended (a wrong greeting).
    bool Take(const uint8_t* bytes, size_t size);
    bool Greeted() const { return greeted_; }
    bool Ended() const { return ended_; }
    // Bytes of an unfinished greeting or unit.
    size_t PendingBytes() const { return in_.size(); }

private:
    void DeliverMessage(KvlPostedMessage message) override;
    void DeliverReply(std::unique_ptr<OriginBlock>, std::unique_ptr<MessageRecord>) override {}

    void TakeGreeting();
    void TakeUnits();
    bool CheckUnitHeader(const uint8_t* unit, size_t size);

    int session_;
    ClientStreamEvents& events_;
    KvlPeerReassembly reassembly_;
    Bytes in_;
    bool greeted_ = false;
    bool ended_ = false;
    int32_t expectChunkSerial_ = 1;
    int32_t expectRequestSerial_ = 1;
    int32_t currentSerial_ = 0;  // request whose chunks are coming, 0 none
    int32_t lastChunkNumber_ = 0;
    bool delivered_ = false;
};

}  // namespace gameserver
