#pragma once
// The receiving side of one game connection: cuts units from the received bytes,
// validates them, joins the chunks of messages and of the awaited reply, and hands
// each complete, decoded message to a sink. Runs on the connection's worker thread;
// only the awaited-reply state is shared with the sender, under the reply lock.

#include "framework/util/CriticalSection.h"
#include "framework/net/KvlCodecParams.h"
#include "framework/util/KvlBuffer.h"
#include "framework/net/KvlMessage.h"
#include "framework/net/KvlWire.h"

#include <cstdint>
#include <memory>

class KvlMessageSink {
public:
    virtual ~KvlMessageSink() = default;
    // A decoded message or notification (the receiver owns the post).
    virtual void DeliverMessage(KvlPostedMessage message) = 0;
    // The decoded reply to the awaited request; the waiting request is to be woken.
    virtual void DeliverReply(std::unique_ptr<OriginBlock> origin, std::unique_ptr<MessageRecord> record) = 0;
};

// Appends one chunk to a message or reply buffer; chunk 1 first empties the buffer
// and writes the origin block (socket, request serial, reply-expected flag, peer id).
// False when the buffer would exceed kKvlMaxMessageBytes.
bool AppendChunk(CKvlBuffer& buffer, const TransportHeader& header, const uint8_t* body, size_t bodyLength,
                 int32_t socketHandle, int32_t peerId);

class KvlPeerReassembly {
public:
    enum class Result { Ok, ProtocolError };

    KvlPeerReassembly(int32_t socketHandle, int32_t peerId, const KvlCodecParams& params, int maxChunk);

    // The sender, just before a request's first unit goes out.
    void AwaitReply(int32_t requestSerial);
    int32_t AwaitedReplySerial();

    // Takes bytes read from the connection and processes every whole unit. A protocol
    // error stops the walk (the caller posts KVL_STATE_ERROR); a unit that was
    // refused is dropped, so the remaining units are looked at on the next call. A
    // length prefix that cannot start a unit loses the framing: the received bytes
    // are dropped.
    Result OnReceived(const uint8_t* bytes, size_t size, KvlMessageSink& sink);

    // Validates and dispatches one whole unit (its L + 4 bytes).
    Result TakeUnit(const uint8_t* unit, size_t unitSize, KvlMessageSink& sink);

    size_t PendingBytes() const { return receive_.GetSize(); }
    int32_t MessageSerialInProgress() const { return messageSerial_; }

private:
    Result DispatchUnit(const TransportHeader& header, const uint8_t* body, size_t bodyLength,
                        KvlMessageSink& sink);
    void ResetMessage();

    int32_t socketHandle_;
    int32_t peerId_;
    KvlCodecParams params_;
    int maxChunk_;

    CKvlBuffer receive_;
    int32_t messageSerial_ = 0;
    int32_t messageLastChunk_ = 0;
    CKvlBuffer messageBuffer_;

    CriticalSection replyLock_;
    int32_t replySerial_ = 0;
    int32_t replyLastChunk_ = 0;
    CKvlBuffer replyBuffer_;
};
