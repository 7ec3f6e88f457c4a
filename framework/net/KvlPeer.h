#pragma once
// One remote end of a connection: the reassembly of what it sends (worker thread),
// the reply record that a waiting request takes, and the serial counters of what is
// sent to it. Shared between the connection's table and a request that waits on it,
// so closing the connection never frees a record that a waiter still uses.

#include "framework/net/KvlCodecParams.h"
#include "framework/net/KvlMessage.h"
#include "framework/net/KvlReassembly.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

struct KvlPeer {
    KvlPeer(int32_t socketHandle, int32_t peerId, const KvlCodecParams& params, int maxChunk)
        : reassembly(socketHandle, peerId, params, maxChunk)
    {
    }

    // Above 0 once the connection is closing.
    std::atomic<int32_t> closingCounter{0};

    // Under replyRecordLock; replyEvent is signalled when a mark is set or the
    // connection closes.
    std::mutex replyRecordLock;
    std::condition_variable replyEvent;
    int32_t awaitedSerial = 0;      // the request whose reply the record takes
    bool replyArrived = false;      // replyRecord holds the reply to awaitedSerial
    MessageRecord replyRecord;
    bool firstDataArrived = false;  // mode 1: the other side's greeting came
    bool firstDataRefused = false;  // mode 1: its length could not be a greeting

    // The receive, message and reply buffers and the reply-reassembly lock.
    KvlPeerReassembly reassembly;

    // The next value is the counter + 1, so the first is 1.
    std::atomic<int32_t> requestSerial{0};
    int32_t chunkSerial = 0;  // under the socket's send lock
};
