/*
 * Tests the pps image format both ways: EncodePps turns an ImageRecord into file bytes and LoadPps
 * rebuilds a record from them. A file has a 32-byte header, a palette when the image is indexed,
 * the frames and a trailer with values such as the hot spot. In methods 3 to 6 a frame is a
 * 20-byte record followed by its planes. Further tests run the run-length coder alone and feed the
 * loader cut, bent or hand-built files. Random pixels come from fixed seeds, so a failure repeats.
 */
#include "engine/resources/PpsCodec.h"

#include "engine/core/EngineFiles.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestRecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace {

using testing_support::TestRecord;

// Small images with few colours, so runs, literals and similar frames all occur.
void MakeImage(ImageRecord& r, uint16_t w, uint16_t h, uint16_t frames, uint32_t flags, std::mt19937& rng)
{
    r.width = w;
    r.height = h;
    r.frameCount = frames;
    r.flags = flags;
    r.framesPerRow = 1;
    // ImageFrameBytes works from the record, so the size and flags above must be set before this
    // call.
    r.byteSize = uint32_t(ImageFrameBytes(r) * frames);
    r.pixels = new uint8_t[r.byteSize];
    // Only the values 0, 60, 120 and 180 occur, which makes equal neighbours common.
    std::uniform_int_distribution<int> few(0, 3);
    for (uint32_t i = 0; i < r.byteSize; ++i)
        r.pixels[i] = uint8_t(few(rng) * 60);
    // Later frames differ little from the first.
    const size_t frameBytes = ImageFrameBytes(r);
    for (size_t f = 1; f < frames; ++f) {
        std::memcpy(r.pixels + f * frameBytes, r.pixels, frameBytes);
        // Each later frame differs from frame 0 in one byte, at offset f for these small counts,
        // so the XOR of two frames is nearly all zeros.
        r.pixels[f * frameBytes + f % frameBytes] ^= 0x5a;
    }
    if (IsIndexedImage(r)) {
        r.paletteCount = 256;
        r.palette = new uint8_t[768];
        for (int i = 0; i < 768; ++i)
            r.palette[i] = uint8_t(i * 7);
        // An indexed image is keyed by palette index, a 32-bit one by a colour value.
        r.colourKey = 3;
    } else {
        r.colourKey = 0xff00ff;
    }
    if (flags & IMAGE_FLAG_DELAYS) {
        // The delays are 40, 41, 42, different for each frame, so a shifted delay would show.
        r.delays = new uint32_t[frames];
        for (uint16_t f = 0; f < frames; ++f)
            r.delays[f] = 40 + f;
    }
    r.hotSpotX = 3;
    r.hotSpotY = -2;
}

// The pixels a reader gives back: 32-bit images without alpha read alpha 255.
std::vector<uint8_t> ExpectedPixels(const ImageRecord& r, int method)
{
    std::vector<uint8_t> want(r.pixels, r.pixels + r.byteSize);
    // Alpha is the fourth byte of a 32-bit pixel. Method 1 is exempt because it gives the stored
    // bytes back unchanged.
    if (!IsIndexedImage(r) && !(r.flags & IMAGE_FLAG_ALPHA) && method != 1)
        for (size_t i = 3; i < want.size(); i += 4)
            want[i] = 255;
    return want;
}

TEST(PpsCodec, RoundTripsEveryKindThroughEveryMethod)
{
    std::mt19937 rng(12345);
    // Kind 0 is a 32-bit image without alpha. The indexed kinds carry the key flag because an
    // indexed image without it loads with kNoPaletteKey, and the key comparison below would fail.
    const uint32_t kinds[] = {
        0,
        IMAGE_FLAG_ALPHA,
        IMAGE_FLAG_PALETTE | IMAGE_FLAG_KEY,
        IMAGE_FLAG_PALETTE | IMAGE_FLAG_ALPHA | IMAGE_FLAG_KEY,
        IMAGE_FLAG_ALPHA | IMAGE_FLAG_DELAYS | IMAGE_FLAG_HOT_SPOT,
        IMAGE_FLAG_PALETTE | IMAGE_FLAG_DELAYS | IMAGE_FLAG_KEY | IMAGE_FLAG_HOT_SPOT,
    };
    for (uint32_t flags : kinds) {
        // One frame has no earlier frame to be XOR coded against; three frames do.
        for (uint16_t frames : {1, 3}) {
            TestRecord src;
            MakeImage(src.record, 7, 5, frames, flags, rng);
            for (int method = 1; method <= 6; ++method) {
                SCOPED_TRACE(testing::Message() << "flags " << flags << " frames " << frames << " method " << method);
                // The second argument is the 32-byte palette block, needed only for
                // IMAGE_FLAG_INDEXED_BLOCK, which is not among these kinds.
                const std::vector<uint8_t> file = EncodePps(src.record, nullptr, method);
                TestRecord back;
                // The return value is the pixel size from the header, so even method 2 reports it
                // although its file carries no pixels.
                ASSERT_EQ(LoadPps(file.data(), file.size(), &back.record), src.record.byteSize);
                EXPECT_EQ(back.record.width, 7);
                EXPECT_EQ(back.record.height, 5);
                EXPECT_EQ(back.record.frameCount, frames);
                EXPECT_EQ(back.record.flags, flags);
                EXPECT_EQ(back.record.colourKey, src.record.colourKey);
                if (method == 2)
                    continue;  // stores no pixels
                const std::vector<uint8_t> want = ExpectedPixels(src.record, method);
                EXPECT_EQ(std::vector<uint8_t>(back.record.pixels, back.record.pixels + back.record.byteSize), want);
                if (IsIndexedImage(src.record)) {
                    ASSERT_NE(back.record.palette, nullptr);
                    EXPECT_EQ(std::memcmp(back.record.palette, src.record.palette, 768), 0);
                }
                if (flags & IMAGE_FLAG_DELAYS) {
                    ASSERT_NE(back.record.delays, nullptr);
                    // One-frame images store no delay.
                    EXPECT_EQ(back.record.delays[frames - 1], frames > 1 ? 40u + frames - 1 : 0u);
                }
                if (flags & IMAGE_FLAG_HOT_SPOT) {
                    EXPECT_EQ(back.record.hotSpotX, 3);
                    EXPECT_EQ(back.record.hotSpotY, -2);
                }
            }
        }
    }
}

TEST(PpsCodec, HeaderAndTrailerLayout)
{
    std::mt19937 rng(1);
    TestRecord src;
    // Without a palette the frame record follows the header directly, at offset 32. The 4 x 2
    // pixels of 4 bytes give the 32 pixel bytes expected below.
    MakeImage(src.record, 4, 2, 1, IMAGE_FLAG_HOT_SPOT, rng);
    const std::vector<uint8_t> file = EncodePps(src.record, nullptr, 6);
    PpsHeader h;
    ASSERT_TRUE(ReadPpsHeader(file.data(), file.size(), &h));
    EXPECT_EQ(h.method, 6);
    EXPECT_EQ(h.fileLength, file.size());
    EXPECT_EQ(h.pixelBytes, 32u);
    PpsFrameRecord fr;
    ASSERT_TRUE(ReadPpsFrameRecord(file.data() + 32, file.size() - 32, &fr));
    EXPECT_EQ(fr.delay, 0u);
    EXPECT_EQ(fr.decodedSize, 32u);
    EXPECT_FALSE(fr.flags & PPS_FRAME_XOR);
    // Hot spot (3, -2): x in the high half, the 16-bit pattern of -2 in the low half.
    const uint8_t* t = file.data() + file.size() - 4;
    // The trailer is stored low byte first, here fe ff 03 00.
    EXPECT_EQ(uint32_t(t[0] | t[1] << 8 | t[2] << 16 | t[3] << 24), 0x0003fffeu);
}

TEST(PpsCodec, SimilarFramesAreXorCoded)
{
    TestRecord src;
    ImageRecord& r = src.record;
    r.width = 16;
    r.height = 16;
    r.frameCount = 2;
    r.flags = IMAGE_FLAG_ALPHA;
    r.byteSize = 16 * 16 * 4 * 2;
    r.pixels = new uint8_t[r.byteSize];
    std::mt19937 rng(7);
    // Full-range noise hardly compresses, so the second frame is far cheaper as an XOR with the
    // first, which is zero but for one byte.
    for (uint32_t i = 0; i < r.byteSize / 2; ++i)
        r.pixels[i] = uint8_t(rng());
    std::memcpy(r.pixels + r.byteSize / 2, r.pixels, r.byteSize / 2);
    r.pixels[r.byteSize / 2 + 5] ^= 1;
    for (int method : {3, 4, 5, 6}) {
        const std::vector<uint8_t> file = EncodePps(r, nullptr, method);
        PpsFrameRecord first;
        PpsFrameRecord second;
        ASSERT_TRUE(ReadPpsFrameRecord(file.data() + 32, 20, &first));
        // The next frame record starts after the header, the first record and both of its planes.
        const size_t next = 32 + 20 + first.plane1Size + first.plane2Size;
        ASSERT_TRUE(ReadPpsFrameRecord(file.data() + next, 20, &second));
        EXPECT_FALSE(first.flags & PPS_FRAME_XOR) << method;
        EXPECT_TRUE(second.flags & PPS_FRAME_XOR) << method;
        TestRecord back;
        ASSERT_NE(LoadPps(file.data(), file.size(), &back.record), 0u);
        // Equality shows that frame 1 was rebuilt from frame 0 and the stored difference, the
        // changed byte included.
        EXPECT_EQ(std::memcmp(back.record.pixels, r.pixels, r.byteSize), 0) << method;
    }
}

// A segment begins with a byte of count * 4 plus a form in the low two bits. Form 0 repeats the
// one element that follows, form 1 copies count elements, and form 2 is a run whose count
// continues in the next byte.
TEST(PpsCodec, RunLengthForms)
{
    struct Case {
        std::vector<uint8_t> plane;
        std::vector<uint8_t> code;
    };
    const std::vector<uint8_t> many(16384, 9);
    // 16383 is the largest long count: 16383 % 64 = 63 goes into the first byte as 63 * 4 + 2 =
    // 254, and 16383 / 64 = 255 fills the second. The one element left over becomes a short run of
    // 1, not a literal.
    std::vector<uint8_t> manyCode = {uint8_t((16383 % 64) * 4 + 2), uint8_t(16383 / 64), 9, 1 * 4 + 0, 9};
    // Six bits hold counts up to 63, so 64 is the first that needs the long form: 64 % 64 = 0 in
    // the first byte, 64 / 64 = 1 in the second.
    const std::vector<uint8_t> sixtyFour(64, 1);
    const std::vector<uint8_t> sixtyThree(63, 1);
    const Case cases[] = {
        {{5, 5}, {2 * 4 + 0, 5}},                             // two equal elements are a run
        {{1, 2, 3}, {3 * 4 + 1, 1, 2, 3}},                    // a literal
        {{1, 2, 2, 3}, {1 * 4 + 1, 1, 2 * 4, 2, 1 * 4 + 1, 3}},
        {{0, 0, 7, 7}, {2 * 4, 0, 2 * 4, 7}},                 // touching runs of different values stay apart
        {sixtyThree, {63 * 4, 1}},                            // short form
        {sixtyFour, {0 * 4 + 2, 1, 1}},                       // first long form
        {many, manyCode},                                     // 16383 + 1
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EncodePpsRunLength(c.plane.data(), c.plane.size(), 1), c.code) << c.plane.size();
        std::vector<uint8_t> back(c.plane.size());
        EXPECT_EQ(DecodePpsRunLength(c.code.data(), c.code.size(), back.data(), back.size(), 1),
                  long(c.plane.size()));
        EXPECT_EQ(back, c.plane);
    }
    // The triple code compares whole pixels.
    const uint8_t triples[] = {1, 2, 3, 1, 2, 3, 1, 2, 4};
    // The length counts elements, so it is 3 and not 9 bytes. The first two pixels form a run
    // whose element is stored once; the third differs in its last byte and becomes a literal of
    // one.
    EXPECT_EQ(EncodePpsRunLength(triples, 3, 3), (std::vector<uint8_t>{2 * 4, 1, 2, 3, 1 * 4 + 1, 1, 2, 4}));
}

TEST(PpsCodec, RunLengthDecoderStopsAtEitherEnd)
{
    uint8_t out[4] = {0xee, 0xee, 0xee, 0xee};
    const uint8_t tooLong[] = {5 * 4, 1};          // run of 5 into 4
    const uint8_t cutLiteral[] = {3 * 4 + 1, 1};  // literal of 3 with one byte
    const uint8_t cutLong[] = {2};                // long form without its count byte
    const uint8_t cutRun[] = {1 * 4};             // run without its element
    EXPECT_EQ(DecodePpsRunLength(tooLong, 2, out, 4, 1), -1);
    EXPECT_EQ(DecodePpsRunLength(cutLiteral, 2, out, 4, 1), -1);
    EXPECT_EQ(DecodePpsRunLength(cutLong, 1, out, 4, 1), -1);
    // With three-byte elements the code ends where the element should begin.
    EXPECT_EQ(DecodePpsRunLength(cutRun, 1, out, 4, 3), -1);
    // This reads as a run of 0 with its element 7, a literal of 0, and a long form whose count
    // byte is 0. Nothing is produced, and 0 is a valid result, unlike -1.
    const uint8_t empty[] = {0, 7, 1, 3, 0};  // zero-count segments; the plane ends at its size
    EXPECT_EQ(DecodePpsRunLength(empty, 5, out, 4, 1), 0);
    // The five calls share this buffer, so the check also shows that the refused codes left its
    // first byte alone.
    EXPECT_EQ(out[0], 0xee);
}

TEST(PpsCodec, MethodSixKeepsRunsWhenZlibIsNotSmaller)
{
    TestRecord src;
    ImageRecord& r = src.record;
    r.width = 200;
    r.height = 1;
    r.frameCount = 1;
    r.flags = IMAGE_FLAG_PALETTE;
    r.paletteCount = 2;
    r.palette = new uint8_t[6]();
    r.byteSize = 200;
    r.pixels = new uint8_t[200]();  // one long run: 3 bytes of run-length code
    std::vector<uint8_t> file = EncodePps(r, nullptr, 6);
    PpsFrameRecord fr;
    // Two palette colours take 6 bytes between the header and the frame record, hence 32 + 6.
    ASSERT_TRUE(ReadPpsFrameRecord(file.data() + 32 + 6, 20, &fr));
    EXPECT_TRUE(fr.flags & PPS_FRAME_RUN_LENGTH);
    EXPECT_FALSE(fr.flags & PPS_FRAME_ZLIB);
    // The run of 200 is coded as 200 % 64 * 4 + 2 = 34, then 200 / 64 = 3, then the element 0. A
    // zlib stream needs 6 bytes for its header and checksum alone, so it cannot be smaller.
    EXPECT_EQ(fr.plane1Size, 3u);

    std::mt19937 rng(3);
    for (uint32_t i = 0; i < 200; ++i)
        r.pixels[i] = uint8_t(rng() % 2);  // short runs and literals: zlib wins
    file = EncodePps(r, nullptr, 6);
    ASSERT_TRUE(ReadPpsFrameRecord(file.data() + 32 + 6, 20, &fr));
    EXPECT_TRUE(fr.flags & PPS_FRAME_ZLIB);
    TestRecord back;
    ASSERT_EQ(LoadPps(file.data(), file.size(), &back.record), 200u);
    EXPECT_EQ(std::memcmp(back.record.pixels, r.pixels, 200), 0);
}

TEST(PpsCodec, IndexedImagesWithoutKeyReadKey256)
{
    for (uint32_t kind : {IMAGE_FLAG_PALETTE, IMAGE_FLAG_INDEXED_BLOCK}) {
        TestRecord src;
        ImageRecord& r = src.record;
        r.width = 2;
        r.height = 2;
        r.frameCount = 1;
        r.flags = kind;
        // This key is set without IMAGE_FLAG_KEY, so it must not come back from the file.
        r.colourKey = 5;
        r.paletteCount = 3;
        r.palette = new uint8_t[768]();
        // Byte 8 is the last byte of the third and last counted colour, so finding it again shows
        // that the stored palette was read to its end.
        r.palette[8] = 0x77;
        r.byteSize = 4;
        r.pixels = new uint8_t[4]{0, 1, 2, 250};
        uint8_t block[32];
        // Block byte 8 is 108, so the check on palette byte 8 tells which source was used: the
        // block for IMAGE_FLAG_INDEXED_BLOCK, the record's own 0x77 for IMAGE_FLAG_PALETTE.
        for (int i = 0; i < 32; ++i)
            block[i] = uint8_t(100 + i);
        const std::vector<uint8_t> file = EncodePps(r, block, 6);
        TestRecord back;
        ASSERT_EQ(LoadPps(file.data(), file.size(), &back.record), 4u) << kind;
        EXPECT_EQ(back.record.colourKey, kNoPaletteKey) << kind;
        ASSERT_NE(back.record.palette, nullptr);
        // The palette has room for every index, whatever the file held.
        EXPECT_EQ(back.record.palette[767], 0);
        EXPECT_EQ(back.record.palette[8], kind == IMAGE_FLAG_PALETTE ? 0x77 : 108);
        EXPECT_EQ(back.record.pixels[3], 250);
    }
}

TEST(PpsCodec, RefusesWrongMagicAndShortHeaders)
{
    std::mt19937 rng(2);
    TestRecord src;
    MakeImage(src.record, 3, 3, 2, IMAGE_FLAG_ALPHA, rng);
    std::vector<uint8_t> file = EncodePps(src.record, nullptr, 6);
    ImageRecord untouched{};
    // The width 99 is a marker: a refused load has to leave the caller's record as it was.
    untouched.width = 99;
    std::vector<uint8_t> bad = file;
    bad[2] = 'x';
    EXPECT_EQ(LoadPps(bad.data(), bad.size(), &untouched), 0u);
    // One byte short of the 32-byte header.
    EXPECT_EQ(LoadPps(file.data(), 31, &untouched), 0u);
    EXPECT_EQ(LoadPps(nullptr, 0, &untouched), 0u);
    bad = file;
    bad[20] = bad[21] = bad[22] = bad[23] = 0xff;  // more pixel bytes than the frames hold
    EXPECT_EQ(LoadPps(bad.data(), bad.size(), &untouched), 0u);
    EXPECT_EQ(untouched.width, 99);
    EXPECT_EQ(untouched.pixels, nullptr);
}

// Stores v low byte first. The vector must already reach at + 4, since nothing here makes it grow.
void Put32At(std::vector<uint8_t>& file, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        file[at + i] = uint8_t(v >> (8 * i));
}

// A one-frame 32-bit header (method 6) whose frame record promises `decoded` bytes from
// `planeBytes` bytes of plane 1 that follow it.
std::vector<uint8_t> Cut(std::vector<uint8_t> file, size_t size)
{
    // The file was passed by value, so the caller's vector keeps its length. The header's length
    // field is not adjusted and goes on naming the uncut size.
    file.resize(size);
    return file;
}

// The header and frame record claim a size chosen by the caller, while planeBytes is what really
// follows, so a test can make the two contradict each other.
std::vector<uint8_t> PromisingFile(uint16_t width, uint16_t height, uint32_t decoded, uint32_t planeBytes)
{
    // The filler stays in the plane and is itself run-length code: 0x41 = 16 * 4 + 1 is a literal
    // of 16 elements. With three colour bytes each it wants 48 bytes, which a 16-byte plane does
    // not have.
    std::vector<uint8_t> file(32 + 20 + planeBytes, 0x41);
    std::memcpy(file.data(), "pps\x06", 4);
    Put32At(file, 4, 0);
    file[8] = 1;
    file[9] = 0;
    file[10] = uint8_t(width);
    file[11] = uint8_t(width >> 8);
    file[12] = uint8_t(height);
    file[13] = uint8_t(height >> 8);
    Put32At(file, 16, 0xff00ff);
    // Offset 20 is the pixel size of the whole image and offset 48 the decoded size of the frame;
    // with one frame both are the same number.
    Put32At(file, 20, decoded);
    Put32At(file, 24, uint32_t(file.size()));
    Put32At(file, 28, 0);
    // The frame record has five 4-byte fields: flags, delay, the sizes of planes 1 and 2, and the
    // decoded size.
    Put32At(file, 32, PPS_FRAME_RUN_LENGTH);
    Put32At(file, 36, 0);
    Put32At(file, 40, planeBytes);
    Put32At(file, 44, 0);
    Put32At(file, 48, decoded);
    return file;
}

TEST(PpsCodec, HeadersAreCheckedBeforeAllocatingAndDamageIsFlagged)
{
    std::mt19937 rng(6);
    TestRecord src;
    MakeImage(src.record, 16, 8, 3, IMAGE_FLAG_ALPHA | IMAGE_FLAG_DELAYS | IMAGE_FLAG_HOT_SPOT, rng);
    const std::vector<uint8_t> whole = EncodePps(src.record, nullptr, 5);
    const size_t firstPlane = 32 + 20; // plane 1 of frame 0 (no palette)

    // The hot spot is the last 4 bytes and the frames before it are complete, so the pixels still
    // load while the result says Truncated.
    std::vector<uint8_t> noTrailer(whole.begin(), whole.end() - 4);
    std::vector<uint8_t> halfGone(whole.begin(), whole.begin() + whole.size() / 2);
    std::vector<uint8_t> bentStream = whole;
    bentStream[firstPlane + 8] ^= 0xff; // zlib's check fails: frame 0 does not decode
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        uint32_t loaded; // the pixel bytes, 0 when refused
        // A non-zero size does not mean a whole file: Truncated and Damaged can both come with
        // pixels, so a caller needs this value as well.
        PpsLoadResult result;
    };
    const uint32_t all = src.record.byteSize;
    // 16384 x 4096 pixels of 4 bytes are exactly 256 MiB, so 4097 rows pass the budget by one row.
    // The two 33-byte files show the order of the checks: both are cut, but the one over the
    // budget reports TooLarge and not Truncated. Its 65535 * 16384 * 4 bytes still just fit in 32
    // bits.
    const Case cases[] = {
        {"whole", whole, all, PpsLoadResult::Whole},
        {"hot spot cut off", noTrailer, all, PpsLoadResult::Truncated},
        {"frames cut off", halfGone, 0, PpsLoadResult::Truncated},
        {"zlib plane damaged", bentStream, all, PpsLoadResult::Damaged},
        // 16 bytes of a literal that wants 48: the frame does not decode.
        {"plane shorter than its frame", PromisingFile(4, 4, 64, 16), 64, PpsLoadResult::Damaged},
        // 16384 x 4097 pixels of 32 bits: over the 256 MiB budget.
        {"over the budget", PromisingFile(16384, 4097, 16384u * 4097u * 4u, 16), 0, PpsLoadResult::TooLarge},
        // 64 MiB from 16 bytes of plane: no coding expands that far.
        {"more than its planes hold", PromisingFile(4096, 4096, 4096u * 4096u * 4u, 16), 0,
         PpsLoadResult::Malformed},
        {"not a pps file", std::vector<uint8_t>(40, 'x'), 0, PpsLoadResult::NotPps},
        // The fuzzer's 33-byte files: a header and one byte, promising 4 GiB or 192 MiB.
        {"33 bytes promising 4 GiB", Cut(PromisingFile(65535, 16384, 65535u * 16384u * 4u, 16), 33), 0,
         PpsLoadResult::TooLarge},
        {"33 bytes promising 192 MiB", Cut(PromisingFile(8192, 6144, 8192u * 6144u * 4u, 16), 33), 0,
         PpsLoadResult::Truncated},
    };
    for (const Case& c : cases) {
        TestRecord back;
        // No case expects NoMemory, so a load that leaves the result unset is caught.
        PpsLoadResult result = PpsLoadResult::NoMemory;
        EXPECT_EQ(LoadPps(c.file.data(), c.file.size(), &back.record, &result), c.loaded) << c.what;
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(back.record.pixels != nullptr, c.loaded != 0) << c.what;
    }
}

TEST(PpsCodec, DamagedFramesStayInsideTheirBuffers)
{
    std::mt19937 rng(4);
    TestRecord src;
    MakeImage(src.record, 9, 4, 3, IMAGE_FLAG_PALETTE | IMAGE_FLAG_ALPHA | IMAGE_FLAG_DELAYS | IMAGE_FLAG_HOT_SPOT, rng);
    // Method 2 stores no pixels and so has no frame data to damage.
    for (int method : {1, 3, 4, 5, 6}) {
        const std::vector<uint8_t> file = EncodePps(src.record, nullptr, method);
        // Every cut of the file, and every single-byte change of the first frame, reads without
        // passing an end (ASan watches) and keeps the header's pixel size.
        for (size_t cut = 32; cut < file.size(); cut += 3) {
            std::vector<uint8_t> part(file.begin(), file.begin() + cut);  // exact-size copy for ASan
            TestRecord back;
            const uint32_t got = LoadPps(part.data(), part.size(), &back.record);
            // A cut file may be refused with 0, but a load that succeeds must have the full pixel
            // size, not a shortened one.
            if (got) {
                EXPECT_EQ(back.record.byteSize, src.record.byteSize);
            }
        }
        // Skips the header and the 768-byte palette. For the methods with frame records, the next
        // 60 bytes are the first record of 20 and the start of what follows it.
        for (size_t at = 32 + 768; at < std::min<size_t>(file.size(), 32 + 768 + 60); ++at) {
            std::vector<uint8_t> bent = file;
            // XOR with a non-zero value changes the byte whatever it was, so every copy really
            // differs from the file.
            bent[at] ^= 0xa5;
            TestRecord back;
            LoadPps(bent.data(), bent.size(), &back.record);
        }
    }
}

TEST(PpsCodec, ThirtyTwoBitWithoutAlphaReadsOpaqueAlsoWhenXorCoded)
{
    TestRecord src;
    ImageRecord& r = src.record;
    r.width = 8;
    r.height = 8;
    r.frameCount = 2;
    r.byteSize = 8 * 8 * 4 * 2;
    r.pixels = new uint8_t[r.byteSize]();  // alpha bytes 0: keyed-out pixels
    // The blue bytes cycle through 0, 1, 2. A frame has 64 pixels, no multiple of three, so frame
    // 1 starts at another point of the cycle than frame 0.
    for (uint32_t i = 0; i < r.byteSize; i += 4)
        r.pixels[i] = uint8_t(i / 4 % 3);
    r.pixels[r.byteSize / 2] = 9;
    const std::vector<uint8_t> file = EncodePps(r, nullptr, 6);
    TestRecord back;
    ASSERT_NE(LoadPps(file.data(), file.size(), &back.record), 0u);
    for (uint32_t i = 0; i < r.byteSize; i += 4) {
        // 255 XOR 255 is 0, so filling in the alpha and undoing the XOR must not cancel each other
        // out in frame 1.
        EXPECT_EQ(back.record.pixels[i + 3], 255) << i;
        EXPECT_EQ(back.record.pixels[i], r.pixels[i]) << i;
    }
}

TEST(PpsCodec, SavesOnlyPpsBuffers)
{
    testing_support::TempFolder home(true);
    std::mt19937 rng(5);
    TestRecord src;
    MakeImage(src.record, 2, 2, 1, 0, rng);
    const std::vector<uint8_t> file = EncodePps(src.record, nullptr, 6);
    EXPECT_TRUE(SavePpsFile(file, "a.pps"));
    const auto back = ReadWholeFile("a.pps");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->size(), file.size());
    std::vector<uint8_t> notPps = file;
    notPps[0] = 'q';
    EXPECT_FALSE(SavePpsFile(notPps, "b.pps"));
    // A refused buffer must leave no file behind.
    EXPECT_FALSE(FileExists("b.pps"));
    // These 40 bytes keep the magic and the full header, but the length field names the longer
    // file, so a correct magic alone is not enough to be saved.
    std::vector<uint8_t> shortBuffer(file.begin(), file.begin() + 40);
    EXPECT_FALSE(SavePpsFile(shortBuffer, "c.pps"));
}

}  // namespace

namespace {

TEST(PpsCodec, HugeFrameSizesDecodeOnlyIntoThePixelMemory)
{
    // 65535 x 65535 frames in a header whose pixel memory is 16 bytes: the planes decode
    // into that memory only, without buffers of the header's size.
    std::vector<uint8_t> file(32 + 20 + 8, 0);
    // Fields not written here stay 0, the frame flags among them: no XOR and no zlib, and the
    // plane is still read as run-length code.
    file[0] = 'p';
    file[1] = 'p';
    file[2] = 's';
    file[3] = 6;
    file[8] = 1;                                         // one frame
    file[10] = file[11] = file[12] = file[13] = 0xff;    // width, height 65535
    // Four pixels of 4 bytes. The claimed width and height would need more than 17 billion bytes,
    // so a buffer sized from them would fail or exhaust memory.
    file[20] = 16;                                       // pixel bytes
    file[24] = uint8_t(file.size());                     // file length
    file[32 + 8] = 4;                                    // plane 1: 4 bytes
    file[32 + 16] = 16;                                  // decoded size
    // The first byte is count 4 with form 0, and the three colour bytes after it are repeated. The
    // alpha is not in the plane and is filled in as 255.
    const uint8_t run[] = {4 * 4, 9, 8, 7};             // a run of 4 pixels (triple code)
    std::copy(run, run + 4, file.begin() + 52);
    ImageRecord r{};
    ASSERT_EQ(LoadPps(file.data(), file.size(), &r), 16u);
    EXPECT_EQ(r.pixels[0], 9);
    EXPECT_EQ(r.pixels[3], 255);
    // Byte 14 is the third colour byte of the fourth pixel, so the run reached the end of the 16
    // bytes.
    EXPECT_EQ(r.pixels[14], 7);
    FreeImageRecord(&r);
}

}  // namespace
