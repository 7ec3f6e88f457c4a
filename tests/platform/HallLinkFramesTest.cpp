/*
 * Tests how frames are packed into a byte stream and recovered from it. A frame is a header of six
 * 32-bit words, 24 bytes, followed by the payload in the case of copy data. The reader collects
 * whatever Feed brings, and Next hands out a frame once it is complete. A header that breaks the
 * rules puts the reader into a broken state that it does not leave.
 */
#include "platform/HallLinkFrames.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::HallFrame;
using platform::HallFrameReader;

TEST(HallLinkFrames, FramesComeWholeWhateverTheirPieces)
{
    HallFrame post;
    post.type = platform::HALL_FRAME_POST;
    post.target = 7;
    post.message = 0x9105;
    post.wParam = -5;
    post.lParam = 12;
    HallFrame copy;
    copy.type = platform::HALL_FRAME_COPY_DATA;
    copy.target = 0;
    copy.message = 11;
    copy.bytes = std::string(544, 'x');
    std::string stream = platform::EncodeHallFrame(post) + platform::EncodeHallFrame(copy);
    // The posted message is a bare header; the copy-data frame adds its 544 bytes, giving 592 in
    // all.
    ASSERT_EQ(stream.size(), 24u + 24u + 544u);

    HallFrameReader reader;
    HallFrame out;
    std::vector<HallFrame> got;
    for (char c : stream) {  // one byte at a time
        reader.Feed(std::string_view(&c, 1));
        // Next is asked until it has nothing more, because one Feed may complete more than one
        // frame in general use.
        while (reader.Next(out) == HallFrameReader::FRAME)
            got.push_back(out);
    }
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].message, 0x9105u);
    EXPECT_EQ(got[0].wParam, -5);
    EXPECT_EQ(got[0].lParam, 12);
    EXPECT_EQ(got[1].bytes, copy.bytes);
    // lParam was not set on the sending side; encoding fills it with the payload size.
    EXPECT_EQ(got[1].lParam, 544);
    EXPECT_EQ(reader.Next(out), HallFrameReader::NEED_MORE);
}

TEST(HallLinkFrames, LyingHeadersBreakTheStream)
{
    struct Case {
        int word;       // which header word
        uint32_t value;
    };
    // 0xFFFFFFFF is -1 when read as signed, so an upper limit alone would let it through.
    const Case cases[] = {
        {0, 0x12345678},             // magic
        {1, 0},                      // type
        {1, 4},
        {5, (1u << 20) + 1},         // copy-data count above 1 MiB
        {5, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        HallFrame copy;
        copy.type = platform::HALL_FRAME_COPY_DATA;
        std::string bytes = platform::EncodeHallFrame(copy);
        // Writes the word in little-endian order at its place in the header; word 5 covers bytes
        // 20 to 23.
        for (int i = 0; i < 4; ++i)
            bytes[static_cast<size_t>(c.word * 4 + i)] = static_cast<char>((c.value >> (8 * i)) & 0xFF);
        HallFrameReader reader;
        // More data follows the bad header, yet the reader must not skip ahead to look for another
        // frame.
        reader.Feed(bytes + platform::EncodeHallFrame(HallFrame{}));
        HallFrame out;
        EXPECT_EQ(reader.Next(out), HallFrameReader::BROKEN) << c.word << " " << c.value;
        EXPECT_EQ(reader.Next(out), HallFrameReader::BROKEN);  // for good
    }
    // A count of exactly 1 MiB waits for its bytes.
    HallFrame big;
    big.type = platform::HALL_FRAME_COPY_DATA;
    big.bytes = std::string(1 << 20, 'b');
    HallFrameReader reader;
    std::string bytes = platform::EncodeHallFrame(big);
    // The first 100 bytes hold the whole header and 76 payload bytes, so the count is already
    // known and accepted while the rest is awaited.
    reader.Feed(bytes.substr(0, 100));
    HallFrame out;
    EXPECT_EQ(reader.Next(out), HallFrameReader::NEED_MORE);
    reader.Feed(bytes.substr(100));
    EXPECT_EQ(reader.Next(out), HallFrameReader::FRAME);
}

}  // namespace
