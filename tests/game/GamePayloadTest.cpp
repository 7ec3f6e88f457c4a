/*
 * Feeds raw bytes of chosen lengths to ReadGamePayload and checks the record that comes back: its
 * size, its contents and the zeros behind it. Inputs are built as plain byte vectors, cut short or
 * made too long on purpose, with counts and lengths that disagree with the bytes sent. The first
 * tests run over the ids in general, and the later ones take single ids whose count, length or
 * text fields are corrected while reading. Results are read back through BoundedBytes or copied
 * into the record type, so a failure points at one field.
 */
#include "game/GamePayload.h"

#include "framework/app/CGameNotify.h"
#include "framework/util/BoundedBytes.h"
#include "game/GameDataHeader.h"
#include "rules/TableRecords.h"
#include "tests/game/PayloadLengths.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using game_test::PayloadLengths;

// Copies the words in the machine's own byte order, four bytes each, so Words({12, 5}) gives 8
// bytes.
std::vector<uint8_t> Words(std::initializer_list<int32_t> words)
{
    std::vector<uint8_t> bytes(words.size() * 4);
    std::memcpy(bytes.data(), words.begin(), bytes.size());
    return bytes;
}

// Byte offset of the first card id inside a play record. Everything before it is the head, so a
// payload with n whole ids has kPlayIds + 4 * n bytes.
constexpr size_t kPlayIds = offsetof(PlayRecord, play) + offsetof(CardCombo, cards);

// Every id, from nothing to more than its record: the record is the id's full size,
// holds what arrived (exact-size buffers, so a read past them is caught) and zeros
// where bytes were missing, and the padding behind it is zero.
TEST(GamePayload, EveryRecordHoldsWhatArrivedAndZerosBeyond)
{
    for (const int32_t id : GamePayloadIds()) {
        // An empty payload yields the id's base record size, from which the lengths to try are
        // derived. Longer input may give a larger record, hence the ASSERT_GE below rather than an
        // equality.
        const size_t size = ReadGamePayload(id, nullptr, 0).Size();
        for (const size_t length : PayloadLengths(size)) {
            SCOPED_TRACE("id " + std::to_string(id) + ", " + std::to_string(length) + " bytes");
            std::vector<uint8_t> in(length, 0x01);
            // An empty vector's data() may or may not be null, so null is passed explicitly to pin
            // down that case.
            const GamePayload p = ReadGamePayload(id, in.empty() ? nullptr : in.data(), in.size());
            EXPECT_EQ(p.Received(), length);
            ASSERT_GE(p.Size(), size);
            // What arrived starts the record.
            if (length > 0 && size > 0) {
                EXPECT_EQ(p.Data()[0], 0x01);
            }
            // Only the missing bytes are checked. In a play record the missing ids read as -1,
            // which is four bytes of 0xFF, because 0 is itself a card id; other missing bytes are
            // zero.
            for (size_t i = length; i < p.Size(); ++i) {
                const bool playId = id == 221170 && i >= kPlayIds && i < kPlayIds + 4 * kComboMaxCards;
                ASSERT_EQ(p.Data()[i], playId ? 0xFF : 0) << "byte " << i;
            }
            // This reads beyond Size() on purpose: the buffer must stay readable and zero up to
            // kNotifyPaddedBytes + 4. A record at least that long skips the loop.
            for (size_t i = p.Size(); i < kNotifyPaddedBytes + 4; ++i)
                ASSERT_EQ(p.Data()[i], 0) << "padding byte " << i;
        }
    }
}

TEST(GamePayload, EmptyPayloadsAreHandledOnlyWhereTheHandlerNeedsNoData)
{
    for (const int32_t id : {211000, 211090, 211200, 211300, 221168})
        EXPECT_FALSE(ReadGamePayload(id, nullptr, 0).Ignored()) << id;
    for (const int32_t id : {201160, 211040, 211160, 221170, 229500, 229580, 400002, 19840341})
        EXPECT_TRUE(ReadGamePayload(id, nullptr, 0).Ignored()) << id;
    // A single byte is enough to make 211040 count again, so being ignored depends on the payload
    // being empty, not on its being incomplete.
    const uint8_t one = 1;
    EXPECT_FALSE(ReadGamePayload(211040, &one, 1).Ignored());
    EXPECT_FALSE(IsGamePayloadId(211028));
    EXPECT_TRUE(IsGamePayloadId(19840345));
}

TEST(GamePayload, PlaysKeepTheIdsThatArrivedWholeAndClampTheirCount)
{
    struct Case {
        size_t length;
        int32_t count;
        int idsKept;
        int32_t countRead;
    };
    // The count is held between 0 and 64 but is not lowered to the ids that arrived: a head alone
    // with count 5 still reads 5, with every id -1. In the same way -7 reads as 0 while the two
    // ids sent are kept.
    const Case cases[] = {
        {kPlayIds, 5, 0, 5},             // the head only
        {kPlayIds + 4 * 3, 3, 3, 3},     // 64 + 4n bytes: ids beyond n stay -1
        {kPlayIds + 4 * 3 + 2, 3, 3, 3}, // an id cut in the middle is none
        {sizeof(PlayRecord), 64, 64, 64},
        {sizeof(PlayRecord) + 40, 65, 64, 64},
        {kPlayIds + 8, -7, 2, 0},
        {10, 0, 0, 0},                   // part of the head
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        std::vector<uint8_t> in(c.length, 0);
        // Each id is given its own byte offset as its value, so an id that lands in the wrong slot
        // shows up. The loop writes whole ids only; two spare bytes at the end stay zero.
        for (size_t at = kPlayIds; at + 4 <= in.size(); at += 4)
            std::memcpy(in.data() + at, &at, 4);
        const size_t countAt = offsetof(PlayRecord, play) + offsetof(CardCombo, count);
        // The count is written only where it fits, which keeps the copy inside the short buffers.
        if (in.size() >= countAt + 4)
            std::memcpy(in.data() + countAt, &c.count, 4);
        const GamePayload p = ReadGamePayload(221170, in.data(), in.size());
        // The size is the same for every case, so 40 extra bytes do not lengthen a play record.
        ASSERT_EQ(p.Size(), sizeof(PlayRecord));
        PlayRecord play;
        std::memcpy(&play, p.Data(), sizeof play);
        EXPECT_EQ(play.play.count, c.countRead);
        for (int i = 0; i < kComboMaxCards; ++i)
            EXPECT_EQ(play.play.cards[i], i < c.idsKept ? int32_t(kPlayIds + 4 * i) : -1) << i;
    }
}

TEST(GamePayload, GameDataLengthIsClampedToTheBytesBehindTheHead)
{
    struct Case {
        int32_t dataLength;
        size_t behind;
        size_t kept;
    };
    // The kept length is the smaller of the announced length and the bytes behind the head, and
    // never below zero: 100 announced with 4 present keeps 4, -1 with 8 present keeps 0. The
    // largest int32 checks that adding the head's size to it does not overflow into a wrong
    // result.
    const Case cases[] = {{4, 4, 4}, {4, 100, 4}, {100, 4, 4}, {-1, 8, 0}, {0x7FFFFFFF, 3, 3}, {8, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dataLength);
        std::vector<uint8_t> in = Words({12, 4711, 19840324, 0, c.dataLength});
        in.resize(in.size() + c.behind, 0x33);
        const GamePayload p = ReadGamePayload(kNotifyGameData, in.data(), in.size());
        // Bytes beyond the announced length are dropped from the record: 4 announced and 100 sent
        // gives the head plus 4. The stored length is corrected to match, so a reader can rely on
        // it.
        EXPECT_EQ(p.Size(), sizeof(GameDataHeader) + c.kept);
        const BoundedBytes record(p.Data(), p.Size());
        EXPECT_EQ(record.I32(offsetof(GameDataHeader, subCode)), 19840324);
        EXPECT_EQ(record.I32(offsetof(GameDataHeader, dataLength)), int32_t(c.kept));
    }
}

TEST(GamePayload, TextsEndInsideTheirFieldsAndAtThePayloadsEnd)
{
    // QR code: the URL and the link each end before their field's last byte.
    std::vector<uint8_t> qr(kQrPayloadBytes + 30, 'q');
    // The input has no zero byte at all, so an end found at 255 characters must have been put
    // there while reading.
    const GamePayload code = ReadGamePayload(211920, qr.data(), qr.size());
    const BoundedBytes codeRecord(code.Data(), code.Size());
    EXPECT_EQ(codeRecord.Text(kQrUrlOffset).size(), 255u);
    EXPECT_EQ(codeRecord.Text(kQrLinkOffset).size(), 255u);
    // Share links: 127 bytes each.
    std::vector<uint8_t> share(kSharePayloadBytes, 's');
    const GamePayload links = ReadGamePayload(19840341, share.data(), share.size());
    const BoundedBytes linkRecord(links.Data(), links.Size());
    EXPECT_EQ(linkRecord.Text(4).size(), 127u);
    EXPECT_EQ(linkRecord.Text(4 + kShareLinkBytes).size(), 127u);
    // A chat line without its end stops where the payload does.
    std::vector<uint8_t> chat(kChatTextOffset + 9000, 'c');
    const GamePayload line = ReadGamePayload(211200, chat.data(), chat.size());
    // The size equals what was sent, so no text byte is given up for an end. The zero that stops
    // strlen after 9000 characters lies in the padding behind the record.
    EXPECT_EQ(line.Size(), chat.size());
    EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(line.Data()) + kChatTextOffset), 9000u);
}

TEST(GamePayload, ShownCardsCountIsClampedToTheIdsThatArrivedAndTheHand)
{
    struct Case {
        int32_t count;
        int idsSent;
        int32_t countRead;
    };
    // The smallest of the three limits wins: 5 announced with 3 ids sent reads 3, 40 with 40 sent
    // reads kHandSize, and -2 reads 0.
    const Case cases[] = {{5, 5, 5}, {5, 3, 3}, {40, 40, kHandSize}, {-2, 4, 0}, {3, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        std::vector<uint8_t> in = Words({0, 1, c.count});
        in.resize(in.size() + 4 * c.idsSent, 0);
        const GamePayload p = ReadGamePayload(229580, in.data(), in.size());
        EXPECT_EQ(BoundedBytes(p.Data(), p.Size()).I32(kShowCardsCountOffset), c.countRead);
    }
}

}  // namespace
