/*
 * Feeds transport units to KvlPeerReassembly as a socket might deliver them, cut or joined at
 * will, and records what reaches the sink. The fixture encodes and splits real messages with the
 * same functions a sender uses, so tests can change single bytes before feeding them. Messages and
 * awaited replies follow different rules: a message out of order is dropped silently, while an
 * unexpected reply is a protocol error. One reassembly object keeps its pending bytes and progress
 * between Feed calls, so the order of calls within a test matters.
 */
#include "framework/net/KvlReassembly.h"

#include "platform/ByteOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

// Takes ownership of what is delivered and keeps it in order of arrival. An origin and its reply
// share the same index.
class RecordingSink : public KvlMessageSink {
public:
    void DeliverMessage(KvlPostedMessage message) override { messages.push_back(std::move(message)); }
    void DeliverReply(std::unique_ptr<OriginBlock> origin, std::unique_ptr<MessageRecord> record) override
    {
        replyOrigins.push_back(std::move(origin));
        replies.push_back(std::move(record));
    }
    std::vector<KvlPostedMessage> messages;
    std::vector<std::unique_ptr<OriginBlock>> replyOrigins;
    std::vector<std::unique_ptr<MessageRecord>> replies;
};

using Result = KvlPeerReassembly::Result;
using Units = std::vector<std::vector<uint8_t>>;

class KvlReassemblyTest : public ::testing::Test {
protected:
    // Socket handle 41 and peer id 3 must reappear in each delivered origin. With default codec
    // parameters nothing is compressed or encrypted, so an encoded message is its data plus 68
    // bytes: 40 for the codec headers, 24 for the AppHeader and 4 for the length.
    KvlReassemblyTest() : peer(41, 3, KvlCodecParams(), kKvlMaxChunk) {}

    // The units of a message with the given id and data size.
    Units Message(int32_t kind, int32_t serial, int32_t id, size_t dataSize, bool crc = true)
    {
        AppHeader header;
        header.words[1] = id;
        std::vector<uint8_t> data(dataSize);
        for (size_t i = 0; i < dataSize; ++i)
            data[i] = static_cast<uint8_t>(i + id);
        CKvlBuffer encoded, list;
        EXPECT_TRUE(EncodeMessage(header, data.data(), data.size(), KvlCodecParams(), encoded));
        SplitChunks(encoded, list, kKvlMaxChunk);
        // Only units of the message kind ask for a reply. The chunk serial is a fixture member and
        // runs on from one message to the next.
        return BuildMessageUnits(list, kind, serial, kind == kKvlUnitKindMessage, chunkSerial, crc);
    }

    Result Feed(const std::vector<uint8_t>& bytes) { return peer.OnReceived(bytes.data(), bytes.size(), sink); }

    static std::vector<uint8_t> Join(const Units& units)
    {
        std::vector<uint8_t> all;
        for (const auto& u : units)
            all.insert(all.end(), u.begin(), u.end());
        return all;
    }

    int32_t chunkSerial = 0;
    KvlPeerReassembly peer;
    RecordingSink sink;
};

TEST_F(KvlReassemblyTest, UnitsInOneReadAndAcrossReadsAreAllTaken)
{
    Units small = Message(kKvlUnitKindMessage, 1, 229500, 10);
    Units big = Message(kKvlUnitKindMessage, 2, 229501, 9000);
    ASSERT_EQ(small.size(), 1u);
    ASSERT_EQ(big.size(), 3u);
    std::vector<uint8_t> all = Join(small);
    std::vector<uint8_t> rest = Join(big);
    all.insert(all.end(), rest.begin(), rest.end());
    // Cut at awkward places: inside a length prefix, inside a header, inside a body.
    size_t cuts[] = {2, 30, 4100, 9000, all.size()};
    // The small message is one unit of 60 + 78 = 138 bytes. So 2 falls in its length prefix, 30 in
    // its header, and 4100 and 9000 in bodies of the big message.
    size_t at = 0;
    for (size_t cut : cuts) {
        ASSERT_EQ(peer.OnReceived(all.data() + at, cut - at, sink), Result::Ok) << cut;
        at = cut;
    }
    ASSERT_EQ(sink.messages.size(), 2u);
    EXPECT_EQ(sink.messages[0].message, WM_KVL_MESSAGE);
    EXPECT_EQ(sink.messages[0].record->header.Id(), 229500);
    EXPECT_EQ(sink.messages[0].origin->socketHandle, 41);
    EXPECT_EQ(sink.messages[0].origin->peerId, 3);
    EXPECT_EQ(sink.messages[0].origin->requestSerial, 1);
    EXPECT_EQ(sink.messages[0].origin->replyExpected, 1);
    EXPECT_EQ(sink.messages[1].record->dataLength, 9000);
    // The last data byte is right only if all three chunks were joined in order.
    EXPECT_EQ(sink.messages[1].record->data[8999], static_cast<uint8_t>(8999 + 229501));
    EXPECT_EQ(peer.PendingBytes(), 0u);
}

TEST_F(KvlReassemblyTest, AnyReadSizeGivesTheSameMessages)
{
    std::vector<uint8_t> all;
    for (int i = 0; i < 3; ++i) {
        // Data sizes of 3000, 5500 and 8000 give messages of one, two and three units, so the read
        // sizes below meet unit borders as well as message borders.
        std::vector<uint8_t> units = Join(Message(kKvlUnitKindMessage, 10 + i, 5000 + i, 3000 + 2500 * i));
        all.insert(all.end(), units.begin(), units.end());
    }
    for (size_t piece : {size_t{1}, size_t{3}, size_t{5}, size_t{61}, size_t{4096}, all.size()}) {
        // A new object for each read size keeps leftovers of one run from helping or spoiling the
        // next.
        KvlPeerReassembly fresh(41, 3, KvlCodecParams{}, kKvlMaxChunk);
        RecordingSink got;
        for (size_t at = 0; at < all.size(); at += piece)
            ASSERT_EQ(fresh.OnReceived(all.data() + at, std::min(piece, all.size() - at), got), Result::Ok) << piece;
        ASSERT_EQ(got.messages.size(), 3u) << piece;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(got.messages[i].record->header.Id(), 5000 + i);
            ASSERT_EQ(got.messages[i].record->dataLength, 3000 + 2500 * i);
            EXPECT_EQ(got.messages[i].record->data[2999], static_cast<uint8_t>(2999 + 5000 + i)) << piece;
        }
        EXPECT_EQ(fresh.PendingBytes(), 0u);
    }
}

TEST_F(KvlReassemblyTest, OutOfOrderMessageChunksAreDroppedSilently)
{
    Units seven = Message(kKvlUnitKindMessage, 7, 100001, 6000);
    Units eight = Message(kKvlUnitKindMessage, 8, 100002, 6000);
    // Chunk 2 with nothing in progress: ignored.
    EXPECT_EQ(Feed(seven[1]), Result::Ok);
    // Serial 0 means that no message is in progress.
    EXPECT_EQ(peer.MessageSerialInProgress(), 0);
    // Chunk 1 of serial 8 while 7 is half received drops both.
    EXPECT_EQ(Feed(seven[0]), Result::Ok);
    EXPECT_EQ(peer.MessageSerialInProgress(), 7);
    EXPECT_EQ(Feed(eight[0]), Result::Ok);
    EXPECT_EQ(peer.MessageSerialInProgress(), 0);
    // Chunk 1 of serial 8 was used up in dropping 7, so chunk 2 has nothing to attach to and is
    // ignored.
    EXPECT_EQ(Feed(eight[1]), Result::Ok);
    EXPECT_TRUE(sink.messages.empty());
    // A repeated chunk drops the message too.
    EXPECT_EQ(Feed(seven[0]), Result::Ok);
    EXPECT_EQ(Feed(seven[0]), Result::Ok);
    // The repeat has already ended the message, so the chunk that would have completed it delivers
    // nothing.
    EXPECT_EQ(Feed(seven[1]), Result::Ok);
    EXPECT_TRUE(sink.messages.empty());
    // A whole message afterwards arrives.
    EXPECT_EQ(Feed(Join(seven)), Result::Ok);
    EXPECT_EQ(sink.messages.size(), 1u);
}

TEST_F(KvlReassemblyTest, RepliesMatchTheAwaitedSerial)
{
    Units reply = Message(kKvlUnitKindReply, 5, 10, 5000);
    ASSERT_EQ(reply.size(), 2u);
    // Nothing awaited: protocol error.
    EXPECT_EQ(Feed(reply[0]), Result::ProtocolError);

    // Replies are accepted only while a serial is awaited. AwaitReply must therefore come before
    // the first chunk, which was refused just above.
    peer.AwaitReply(5);
    EXPECT_EQ(Feed(Message(kKvlUnitKindReply, 4, 10, 10)[0]), Result::Ok);  // an older reply: ignored
    EXPECT_EQ(Feed(reply[0]), Result::Ok);
    // Neither the older reply nor the repeated chunk may end the wait, since the second chunk
    // still has to complete reply 5.
    EXPECT_EQ(Feed(reply[0]), Result::Ok);  // a repeat: ignored
    EXPECT_EQ(Feed(reply[1]), Result::Ok);
    ASSERT_EQ(sink.replies.size(), 1u);
    EXPECT_EQ(sink.replies[0]->header.Id(), 10);
    EXPECT_EQ(sink.replies[0]->dataLength, 5000);
    EXPECT_EQ(sink.replyOrigins[0]->requestSerial, 5);
    // Delivering the reply ends the wait, and 0 stands for no awaited serial.
    EXPECT_EQ(peer.AwaitedReplySerial(), 0);

    // A newer serial cancels the wait; a skipped chunk too.
    peer.AwaitReply(6);
    EXPECT_EQ(Feed(Message(kKvlUnitKindReply, 7, 10, 10)[0]), Result::ProtocolError);
    EXPECT_EQ(peer.AwaitedReplySerial(), 0);
    peer.AwaitReply(8);
    // This is chunk 2 of the awaited reply without its chunk 1. Part of the reply is missing, so
    // the wait ends with an error.
    EXPECT_EQ(Feed(Message(kKvlUnitKindReply, 8, 10, 5000)[1]), Result::ProtocolError);
    EXPECT_EQ(peer.AwaitedReplySerial(), 0);
    EXPECT_EQ(sink.replies.size(), 1u);
}

TEST_F(KvlReassemblyTest, RefusedUnitsAreProtocolErrorsAndTheNextUnitsWait)
{
    Units good = Message(kKvlUnitKindMessage, 1, 300, 10);
    std::vector<uint8_t> badCrc = good[0];
    // Offset 60 is the first body byte, behind the prefix, header and body length. The header
    // stays valid, so only the checksum can find the changed bit.
    badCrc[60] ^= 0x40;
    std::vector<uint8_t> both = badCrc;
    both.insert(both.end(), good[0].begin(), good[0].end());
    // The call returns at the first refused unit. That unit is removed, while the good one behind
    // it stays pending.
    EXPECT_EQ(Feed(both), Result::ProtocolError);
    EXPECT_TRUE(sink.messages.empty());
    EXPECT_EQ(peer.PendingBytes(), good[0].size());  // looked at again on the next read
    // A call without new bytes is enough to process the unit left over.
    EXPECT_EQ(Feed({}), Result::Ok);
    EXPECT_EQ(sink.messages.size(), 1u);

    // Header words that make no sense.
    struct Lie {
        // Offsets count from the start of the unit, prefix included. The kind is at 4, where 0 and
        // 3 are unknown values; the words at 28 and 32 must be positive.
        size_t offset;
        int32_t value;
    } lies[] = {{4, 3}, {4, 0}, {28, 0}, {28, -4}, {32, 0}, {32, -1}};
    for (const Lie& lie : lies) {
        // Built without a checksum, so that the changed word itself is refused and not a CRC
        // mismatch. The same applies to the body lengths in the next test.
        std::vector<uint8_t> unit = Message(kKvlUnitKindMessage, 2, 300, 10, false)[0];
        PutI32(unit.data() + lie.offset, lie.value);
        EXPECT_EQ(Feed(unit), Result::ProtocolError) << lie.offset << " " << lie.value;
    }
}

TEST_F(KvlReassemblyTest, WorstLengthsNeverReadPastTheUnit)
{
    // A body length beyond the unit.
    std::vector<uint8_t> unit = Message(kKvlUnitKindMessage, 1, 300, 10, false)[0];
    // Offset 56 holds the body length, just before the body. The unit carries 78 body bytes, so
    // 5000 would reach far beyond it, and -1 must not be turned into a huge unsigned size.
    PutI32(unit.data() + 56, 5000);
    EXPECT_EQ(Feed(unit), Result::ProtocolError);
    PutI32(unit.data() + 56, -1);
    EXPECT_EQ(Feed(unit), Result::ProtocolError);

    // A 24-byte unit passes the length test but has no serial.
    std::vector<uint8_t> shortUnit(28, 0);
    // The prefix does not count itself, so a length of 24 needs 28 bytes in all.
    PutI32(shortUnit.data(), 24);
    PutI32(shortUnit.data() + 4, 1);
    EXPECT_EQ(Feed(shortUnit), Result::ProtocolError);

    // Lengths that cannot start a unit fail at once, without waiting for the bytes,
    // and drop what was received.
    for (int32_t length : {0, -1, 30, 4057, INT32_MAX}) {
        // Just four bytes follow the prefix, so a reassembly that waited for the declared length
        // would answer Ok. The largest valid length is 52 + 4 + 4000 = 4056, which makes 4057 one
        // too many. Unlike after a bad checksum, the start of the next unit is unknown here, so
        // the pending bytes are dropped.
        std::vector<uint8_t> prefix(8, 0);
        PutI32(prefix.data(), length);
        EXPECT_EQ(Feed(prefix), Result::ProtocolError) << length;
        EXPECT_EQ(peer.PendingBytes(), 0u) << length;
    }
    // The stream goes on with whole units afterwards.
    EXPECT_EQ(Feed(Message(kKvlUnitKindMessage, 3, 300, 10)[0]), Result::Ok);
    EXPECT_EQ(sink.messages.size(), 1u);
}

TEST_F(KvlReassemblyTest, AMessageThatNeverEndsIsBounded)
{
    // Chunks of one serial without a last flag, beyond the message limit.
    std::vector<uint8_t> body(kKvlMaxChunk, 0);
    TransportHeader header;
    header.kind = kKvlUnitKindMessage;
    header.requestSerial = 1;
    Result last = Result::Ok;
    // The division rounds down, so adding two takes the total beyond the limit even if it is no
    // multiple of the chunk size.
    int32_t chunks = static_cast<int32_t>(kKvlMaxMessageBytes / kKvlMaxChunk) + 2;
    // Chunk numbers rise in order and the serial stays the same, so no other rule ends the message
    // early. The loop stops at the first result that is not Ok.
    for (int32_t n = 1; n <= chunks && last == Result::Ok; ++n) {
        header.chunkNumber = n;
        last = Feed(BuildUnit(header, body.data(), body.size(), false));
    }
    EXPECT_EQ(last, Result::ProtocolError);
    // The oversized message is given up as well, so its bytes do not stay in progress.
    EXPECT_EQ(peer.MessageSerialInProgress(), 0);
}

}  // namespace
