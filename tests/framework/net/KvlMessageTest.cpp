/*
 * Follows a message along its whole path: EncodeMessage builds and encodes it, SplitChunks cuts it
 * into counted entries, BuildMessageUnits wraps each entry for sending, and JoinChunks and
 * DecodeMessage lead back to a record. The expected sizes follow from fixed header lengths, so a
 * change of layout shows up here first. Wrong counts, lengths and keys must end in a refusal, with
 * a log line where JoinChunks rejects an entry.
 */
#include "framework/net/KvlMessage.h"
#include "framework/net/GameChannel.h"

#include "framework/net/ChannelKeyTable.h"
#include "framework/util/KvlBuffer.h"
#include "framework/util/KvlLog.h"
#include "framework/net/KvlWire.h"
#include "platform/ByteOrder.h"
#include "platform/Files.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

KvlCodecParams GameParams()
{
    // The key is chosen by a channel built on the default key table, with the cipher flag 0x100
    // and no compression. The channel has no peer here and serves only to fill in the parameters.
    CGameChannel channel(nullptr, 0, 0, 0, ChannelKeyTable::Defaults());
    channel.SelectKey(CGameChannel::kGameServerKeyIndex, 0x100, 0);
    return channel.CodecParams();
}

std::vector<int32_t> EntrySizes(const CKvlBuffer& list)
{
    std::vector<int32_t> sizes;
    // A chunk list is a run of entries, each a 4-byte count followed by that many bytes, so each
    // step moves on by 4 + n. This suits lists made by SplitChunks, whose counts match their
    // bytes.
    for (size_t at = 0; at + 4 <= list.GetSize();) {
        int32_t n = GetI32(list.GetData(at));
        sizes.push_back(n);
        at += 4 + static_cast<size_t>(n);
    }
    return sizes;
}

TEST(KvlMessage, SplitChunksCutsAtTheMaximum)
{
    struct Case {
        size_t size;
        std::vector<int32_t> entries;
    } cases[] = {{0, {}}, {1, {1}}, {4000, {4000}}, {4001, {4000, 1}}, {8000, {4000, 4000}}, {8001, {4000, 4000, 1}}};
    // An exact multiple must not leave an empty entry at the end: 8000 gives two entries and 8001
    // a third with one byte. Joining again must return the same count and size.
    for (const Case& c : cases) {
        CKvlBuffer input, output;
        std::vector<uint8_t> bytes(c.size, 0x5A);
        input.Append(bytes.data(), bytes.size());
        EXPECT_EQ(SplitChunks(input, output, 4000), static_cast<int>(c.entries.size())) << c.size;
        EXPECT_EQ(EntrySizes(output), c.entries) << c.size;
        CKvlBuffer joined;
        EXPECT_EQ(JoinChunks(output, joined, 4000), static_cast<int>(c.entries.size()));
        EXPECT_EQ(joined.GetSize(), c.size);
    }
}

TEST(KvlMessage, UnitsOfAMessageCarryNumbersSerialsAndTheLastFlag)
{
    CKvlBuffer encoded, list;
    std::vector<uint8_t> bytes(4001, 1);
    encoded.Append(bytes.data(), bytes.size());
    SplitChunks(encoded, list, 4000);
    int32_t chunkSerial = 10;
    // The chunk serial is passed by reference and raised before each unit, so starting from 10 the
    // two units get 11 and 12 and the caller's counter ends at 12. The chunk number, in contrast,
    // starts at 1 for each message.
    auto units = BuildMessageUnits(list, kKvlUnitKindMessage, 7, true, chunkSerial, true);
    ASSERT_EQ(units.size(), 2u);
    EXPECT_EQ(chunkSerial, 12);
    TransportHeader first = ReadTransportHeader(units[0].data() + 4, 52);
    TransportHeader second = ReadTransportHeader(units[1].data() + 4, 52);
    EXPECT_EQ(first.chunkSerial, 11);
    EXPECT_EQ(first.chunkNumber, 1);
    EXPECT_EQ(first.lastChunk, 0);
    EXPECT_EQ(second.chunkNumber, 2);
    EXPECT_EQ(second.lastChunk, 1);
    EXPECT_EQ(second.requestSerial, 7);
    EXPECT_EQ(second.replyExpected, 1);
    // A unit has a 4-byte length, the 52-byte header and a 4-byte body length before its body: 60
    // + 4000 = 4060 and 60 + 1 = 61.
    EXPECT_EQ(units[0].size(), 4060u);
    EXPECT_EQ(units[1].size(), 61u);

    // Exactly 4000 bytes: one unit, chunk 1, last.
    encoded.Assign(bytes.data(), 4000);
    SplitChunks(encoded, list, 4000);
    units = BuildMessageUnits(list, kKvlUnitKindMessage, 8, false, chunkSerial, true);
    ASSERT_EQ(units.size(), 1u);
    EXPECT_EQ(ReadTransportHeader(units[0].data() + 4, 52).lastChunk, 1);

    // A rest of up to 4 bytes is not sent and the entry before it is the last.
    const uint8_t rest[3] = {1, 2, 3};
    list.Append(rest, sizeof rest);
    units = BuildMessageUnits(list, kKvlUnitKindMessage, 9, false, chunkSerial, true);
    ASSERT_EQ(units.size(), 1u);
    EXPECT_EQ(ReadTransportHeader(units[0].data() + 4, 52).lastChunk, 1);
}

TEST(KvlMessage, JoinChunksRefusesCountsThatLieAndLogsThem)
{
    testing_support::TempFolder folder(true);
    KvlLogOpen("KVLLog", kKvlLogDefaultFlags);
    // The first count matches its bytes but exceeds the maximum of 4000; the others are negative
    // or one byte more than is present. Each makes JoinChunks return 0.
    struct Case {
        int32_t count;
        size_t bytesBehind;
        const char* line;
    } cases[] = {
        {4001, 4001, "packet length error! len = 4001"},
        {-5, 10, "packet decompose error! len = -5"},
        {100, 99, "packet decompose error! len = 100"},
    };
    for (const Case& c : cases) {
        CKvlBuffer list, out;
        uint8_t count[4];
        PutI32(count, c.count);
        list.Append(count, 4);
        std::vector<uint8_t> body(c.bytesBehind, 0);
        list.Append(body.data(), body.size());
        EXPECT_EQ(JoinChunks(list, out, 4000), 0) << c.line;
        std::string log;
        ASSERT_TRUE(platform::ReadWholeFile(platform::ResolvePath(KvlLogFileName()), log));
        EXPECT_NE(log.find(c.line), std::string::npos) << c.line;
    }
    CKvlBuffer tiny, out;
    tiny.Append("abcd", 4);  // a rest of 4 bytes: no entry
    EXPECT_EQ(JoinChunks(tiny, out, 4000), 0);
}

TEST(KvlMessage, EncodedMessageDecodesFromReassembledChunks)
{
    KvlCodecParams params = GameParams();
    AppHeader header;
    header.words[1] = 229510;
    std::vector<uint8_t> data(9000);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i * 31);
    CKvlBuffer encoded, list;
    ASSERT_TRUE(EncodeMessage(header, data.data(), data.size(), params, encoded));
    // 9000 data bytes, the 24-byte header and the 4-byte length make 9028. The inner codec header
    // gives 9048, padding 9056 and the outer header 9076, which is cut into 4000, 4000 and 1076.
    ASSERT_EQ(SplitChunks(encoded, list, 4000), 3);

    // A reassembled message starts with a 24-byte origin block that is not encoded: socket handle
    // at 0, request serial at 4, peer id at 12. The chunk list follows directly.
    std::vector<uint8_t> reassembled(24, 0);
    PutI32(reassembled.data(), 77);
    PutI32(reassembled.data() + 4, 5);
    PutI32(reassembled.data() + 12, 3);
    reassembled.insert(reassembled.end(), list.GetData(), list.GetData() + list.GetSize());
    std::unique_ptr<OriginBlock> origin;
    std::unique_ptr<MessageRecord> record;
    ASSERT_TRUE(DecodeMessage(reassembled.data(), reassembled.size(), origin, record, params, 4000));
    EXPECT_EQ(origin->socketHandle, 77);
    EXPECT_EQ(origin->requestSerial, 5);
    EXPECT_EQ(origin->peerId, 3);
    EXPECT_EQ(record->header.Id(), 229510);
    ASSERT_EQ(record->dataLength, 9000);
    EXPECT_EQ(std::memcmp(record->data.get(), data.data(), data.size()), 0);

    MessageRecord copy;
    EXPECT_EQ(CopyMessageRecord(copy, *record), 9000);
    // The copy owns its own data, so freeing it must leave the source record intact.
    EXPECT_NE(copy.data.get(), record->data.get());
    EXPECT_EQ(std::memcmp(copy.data.get(), data.data(), data.size()), 0);
    FreeMessageRecord(&copy);
    EXPECT_EQ(copy.data, nullptr);
    FreeMessageRecord(nullptr);

    // Another key: the codec gives garbage or fails; never a message.
    KvlCodecParams wrong = params;
    wrong.key[0] ^= 0xFF;
    // The pointers still hold the message decoded above. A failed decode has to clear both, or the
    // caller could take the old message for a new one.
    EXPECT_FALSE(DecodeMessage(reassembled.data(), reassembled.size(), origin, record, wrong, 4000));
    EXPECT_EQ(origin, nullptr);
    EXPECT_EQ(record, nullptr);
}

TEST(KvlMessage, DecodeRefusesDataLengthsBeyondTheBytes)
{
    // Default parameters leave both layers off, so the encoded bytes can be changed in place.
    KvlCodecParams off;
    for (int32_t length : {-1, 5, INT32_MAX}) {
        // An AppHeader, a lying data length and 4 bytes of data, encoded with both layers off.
        std::vector<uint8_t> payload(32, 0);
        PutI32(payload.data() + 24, length);
        CKvlBuffer encoded, list;
        AppHeader header;
        ASSERT_TRUE(EncodeMessage(header, payload.data() + 28, 4, off, encoded));
        // The two codec headers take 40 bytes and the AppHeader 24, so this is the data length
        // that EncodeMessage set to 4. A value of 5 claims just one byte too many.
        PutI32(encoded.GetData(40 + 24), length);
        SplitChunks(encoded, list, 4000);
        std::vector<uint8_t> reassembled(24, 0);
        reassembled.insert(reassembled.end(), list.GetData(), list.GetData() + list.GetSize());
        std::unique_ptr<OriginBlock> origin;
        std::unique_ptr<MessageRecord> record;
        EXPECT_FALSE(DecodeMessage(reassembled.data(), reassembled.size(), origin, record, off, 4000)) << length;
    }
    std::unique_ptr<OriginBlock> origin;
    std::unique_ptr<MessageRecord> record;
    std::vector<uint8_t> originOnly(24, 0);
    // An origin block alone carries no message, and ten bytes do not even fill the origin block.
    EXPECT_FALSE(DecodeMessage(originOnly.data(), originOnly.size(), origin, record, off, 4000));
    EXPECT_FALSE(DecodeMessage(originOnly.data(), 10, origin, record, off, 4000));

    // A state message carries the state as its header id, has no data and uses request serial 0,
    // so it looks like a received message that belongs to no request.
    KvlPostedMessage state = MakeStateMessage(KVL_STATE_ERROR, 12, 4);
    EXPECT_EQ(state.message, 0x7E9u);
    EXPECT_EQ(state.record->header.Id(), KVL_STATE_ERROR);
    EXPECT_EQ(state.record->dataLength, 0);
    EXPECT_EQ(state.origin->socketHandle, 12);
    EXPECT_EQ(state.origin->peerId, 4);
    EXPECT_EQ(state.origin->requestSerial, 0);
}

}  // namespace
