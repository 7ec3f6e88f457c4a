/*
 * Puts a game channel behind three test calls: requests go out as blocking transactions, while
 * everything that arrives unasked is taken from a thread queue whose id Connect hands to the
 * channel. Connect has to succeed before Request or NextPost can deliver anything. Both copy
 * results into the caller's Received, so the channel's records need not outlive the call.
 */
#include "tests/tools/gameserver/ChannelClient.h"

#include "framework/net/KvlWire.h"

#include <cstring>

namespace gameserver_test {

namespace {

const char kGreeting[] = "Hello! Game Channel.";

}  // namespace

ChannelClient::ChannelClient() : channel_(nullptr, 0, 0, 0, ChannelKeyTable::Defaults())
{
    channel_.SelectKey(CGameChannel::kGameServerKeyIndex, 0x100, 0);
}

bool ChannelClient::Connect(uint16_t port)
{
    // sizeof counts the terminating zero, so 21 bytes are passed for the 20 characters of text.
    return channel_.Connect("127.0.0.1", port, 10, 0, queue_.Id(), CKvlSocket::kModeGreet,
                            reinterpret_cast<const uint8_t*>(kGreeting), sizeof kGreeting, 10000);
}

bool ChannelClient::Request(int32_t id, const Bytes& body, bool wait, Received& reply, bool& timedOut,
                            int timeoutMs)
{
    OriginBlock origin;
    origin.replyExpected = wait ? 1 : 0;
    MessageRecord request;
    request.header.words[1] = id;
    request.dataLength = static_cast<int32_t>(body.size());
    if (!body.empty()) {
        request.data.reset(new uint8_t[body.size()]);
        std::memcpy(request.data.get(), body.data(), body.size());
    }
    MessageRecord answer;
    timedOut = false;
    if (!channel_.Transact(origin, request, answer, timedOut, timeoutMs, 0, 0, 1, "", 0))
        return false;
    // Only word1 and data are filled; reply.serial keeps whatever the caller had in it.
    reply.word1 = answer.header.Id();
    reply.data.clear();
    if (answer.data)
        reply.data.assign(answer.data.get(), answer.data.get() + answer.dataLength);
    return true;
}

bool ChannelClient::NextPost(Received& out, std::chrono::milliseconds timeout)
{
    platform::QueuedMessage m;
    // A message of another kind is taken off the queue and dropped, and the caller sees the same
    // false as on a timeout.
    if (!queue_.WaitTake(m, timeout) || m.message != WM_KVL_MESSAGE)
        return false;
    KvlPostedMessage* posted = platform::PayloadValue<KvlPostedMessage>(m.payload.get());
    if (!posted || !posted->record)
        return false;
    out.word1 = posted->record->header.Id();
    out.serial = posted->origin ? posted->origin->requestSerial : 0;
    out.data.clear();
    if (posted->record->data)
        out.data.assign(posted->record->data.get(), posted->record->data.get() + posted->record->dataLength);
    return true;
}

}  // namespace gameserver_test
