/*
 * Tests the part of the paint module that does not depend on a drawing backend: image look-up,
 * decoding, caching, handle refresh, the frame rate meter and the messages. RecordingPaintModule
 * supplies the drawing half and merely notes what it receives. Images are registered with the
 * resource module under a file name, looked up by name without extension, decoded through the fake
 * decoder and cached with a serial that handles compare against. The resource module must be
 * loaded before the paint module, and time moves only when Frame advances the clock and updates
 * the core.
 */
#include "engine/paint/PaintModule.h"

#include "engine/core/GameCore.h"
#include "engine/resources/PpsCodec.h"
#include "engine/resources/ResourceModule.h"
#include "platform/headless/FakeClock.h"
#include "platform/media/SystemMedia.h"
#include "tests/support/FakeImageDecoder.h"
#include "tests/support/ScriptedModule.h"
#include "tests/support/TestImages.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace testing_support;

// The drawing half of a paint module, recording what it is given.
class RecordingPaintModule : public PaintModule {
public:
    using PaintModule::PaintModule;

    void SetSize(int width, int height) override { SetSurfaceSize(width, height); }
    // The module owns the list it is given, so everything the tests want to see later is copied
    // out before the list is freed at the end.
    void RenderDrawList(DrawList* list) override
    {
        SetViewCentre(list->viewCentreX, list->viewCentreY);
        rectangles.assign(list->rectangles, list->rectangles + list->rectangleCount);
        for (DrawNode* node = list->firstNode; node; node = node->next) {
            drawnX.push_back(node->geometry.x);
            DrawObject(node, node->drawable);
        }
        FreeDrawList(list);
    }
    void DrawObject(DrawNode*, ImageHandle* drawable) override
    {
        // A current handle counts at once; only a stale one goes through RefreshHandle, which may
        // reload its image and lets it be drawn in that frame. A null or empty handle is visited
        // but not counted.
        if (drawable && (drawable->IsCurrent() || RefreshHandle(drawable)))
            ++objectsDrawn;
    }
    void DrawImage(const ImageFrameInfo&, int, int, int, int, double) override {}
    void Clear(uint32_t) override {}
    void GetSurface(SpriteSurface*) override {}

    std::vector<EngineRect> rectangles;
    std::vector<double> drawnX;
    int objectsDrawn = 0;
};

std::unique_ptr<uint8_t[]> Bytes(const std::vector<uint8_t>& v)
{
    // One byte more than needed, so that an empty vector also gets a real allocation. AddImage
    // passes the true size separately, so the spare byte is not part of the data.
    auto data = std::make_unique<uint8_t[]>(v.size() + 1);
    std::memcpy(data.get(), v.data(), v.size());
    return data;
}

class PaintModuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Loaded first because the paint module looks for it during its own initialisation and
        // fails without it.
        auto res = std::make_unique<ResourceModule>();
        resources = res.get();
        ASSERT_EQ(core.LoadModule(std::move(res), 1, 1), CORVANE_RETURN_OK);
        auto paintOwned = std::make_unique<RecordingPaintModule>(fake);
        paint = paintOwned.get();
        ASSERT_EQ(core.LoadModule(std::move(paintOwned), 1, 1), CORVANE_RETURN_OK);
    }
    // Registers bytes under a file name (its extension picks the decoder).
    void AddImage(const std::string& fileName, const std::vector<uint8_t>& bytes = {1, 2, 3})
    {
        NameKey key;
        resources->AddData(&key, fileName, Bytes(bytes), static_cast<uint32_t>(bytes.size()));
        ASSERT_FALSE(key.IsZero()) << fileName;
    }
    // Runs one engine tick. The paint module's tick time, and with it the frame rate and the
    // refresh wait, changes in Update and not when the clock is advanced.
    void Frame(int64_t ms)
    {
        clock.AdvanceMilliseconds(ms);
        core.Update();
    }

    TempFolder home{true};
    platform::FakeClock clock{1000};
    GameCore core{clock};
    FakeImageDecoder fake;
    ResourceModule* resources = nullptr;
    RecordingPaintModule* paint = nullptr;
};

TEST(PaintModule, NeedsTheResourceModule)
{
    platform::FakeClock clock;
    GameCore core(clock);
    FakeImageDecoder fake;
    EXPECT_EQ(core.LoadModule(std::make_unique<RecordingPaintModule>(fake), 1, 1), CORVANE_RETURN_MODULE_INITIAL_FAILD);
    // A module with the resource id that is not a resource module does not count.
    core.LoadModule(std::make_unique<ScriptedModule>(CORVANE_MODULE_RESOURCE), 1, 1);
    EXPECT_EQ(core.LoadModule(std::make_unique<RecordingPaintModule>(fake), 1, 1), CORVANE_RETURN_MODULE_INITIAL_FAILD);
}

TEST_F(PaintModuleTest, IdentityAndSize)
{
    EXPECT_EQ(paint->GetId(), CORVANE_MODULE_PAINT);
    EXPECT_STREQ(paint->GetName(), "PaintModule");
    EXPECT_EQ(paint->GetMaxQueue(), 999999u);
    EXPECT_EQ(paint->GetScreenDepth(), 32);
    EXPECT_EQ(paint->GetWidth(), 0);
    paint->SetSize(800, 600);
    EXPECT_EQ(paint->GetWidth(), 800);
    EXPECT_EQ(paint->GetHeight(), 600);
}

TEST_F(PaintModuleTest, SerialsAndFrameInfo)
{
    // The counter starts at 1 and is raised before use, so the first image gets serial 2. Serial 0
    // is left to mean that there is no image, as the missing name below shows.
    EXPECT_EQ(paint->GetLastSerial(), 1u);
    fake.image = FakeImageDecoder::Solid(4, 3, {0xFF112233, 0xFF445566, 0xFF778899});
    AddImage("Anim.gif");
    ImageFrameInfo info;
    // Names are given without extension: the key is built from the name plus .imge, while the
    // registered .gif selects the format. A frame number beyond the end wraps around.
    paint->GetImageInfo(&info, "Anim", 7);
    ASSERT_NE(info.record, nullptr);
    EXPECT_EQ(fake.lastFormat, platform::ImageFormat::Gif);
    EXPECT_EQ(info.serial, 2u);
    EXPECT_EQ(info.record->serial, 2u);
    EXPECT_EQ(paint->GetLastSerial(), 2u);
    EXPECT_EQ(info.frame, 1);  // 7 mod 3
    EXPECT_EQ(info.width, 4);
    EXPECT_EQ(info.height, 3);
    EXPECT_EQ(info.originX, 0);
    EXPECT_EQ(info.matteColour, kNoColour);
    EXPECT_EQ(info.nameKey, NameKey("Anim.imge"));
    // Frames are stacked below each other, one per row, so three 4 x 3 frames form a strip 4 wide
    // and 9 high.
    EXPECT_EQ(info.record->framesPerRow, 1);
    EXPECT_EQ(info.record->frameCount, 3);
    EXPECT_EQ(info.record->cacheTime, paint->GetLastTickTime());
    // The second time it comes from the cache, undecoded.
    ImageFrameInfo again;
    paint->GetImageInfo(&again, "Anim", 0);
    EXPECT_EQ(again.record, info.record);
    EXPECT_EQ(fake.calls, 1);
    EXPECT_EQ(paint->FindImage("Anim.imge"), info.record);

    ImageFrameInfo missing;
    // A failed look-up still overwrites the info, so the caller sees null, 0 and 0 and not the
    // values of an earlier image.
    paint->GetImageInfo(&missing, "Nothing", 0);
    EXPECT_EQ(missing.record, nullptr);
    EXPECT_EQ(missing.serial, 0u);
    EXPECT_EQ(missing.width, 0);
    EXPECT_EQ(paint->FindImage("Nothing.imge"), nullptr);
    EXPECT_EQ(paint->LoadImageByName("Nothing.imge"), 0);
}

TEST_F(PaintModuleTest, OverlongNamesAreRefused)
{
    // The limit applies to the bare name; the .imge suffix comes on top of it and does not count.
    const std::string longest(kMaxImageName, 'n');
    NameKey key;
    EXPECT_TRUE(PaintModule::ImageKey(longest, &key));
    EXPECT_EQ(key, NameKey(longest + ".imge"));
    EXPECT_FALSE(PaintModule::ImageKey(longest + "n", &key));
    ImageFrameInfo info;
    // A value that must disappear: the info is cleared even when the name is refused before any
    // look-up.
    info.width = 9;
    paint->GetImageInfo(&info, std::string(1000, 'n'), 0);
    EXPECT_EQ(info.width, 0);
    EXPECT_EQ(paint->FindImage(std::string(300, 'n')), nullptr);
    EXPECT_EQ(paint->LoadImageByName(std::string(300, 'n')), 0);
    // Has no result to check; the call just has to return with an overlong name.
    paint->UnloadImage(std::string(300, 'n'));
}

TEST_F(PaintModuleTest, AnimatedGifDelays)
{
    // Used without a core, which is enough because DecodeImage needs only the decoder. The caller
    // owns the resulting record and has to free it, since nothing is put in the cache.
    RecordingPaintModule real(platform::SdlImageDecoderInstance());
    const std::vector<Rgb> palette = {{255, 0, 0}, {0, 0, 255}};
    const std::vector<uint8_t> gif =
        MakeGif(2, 2, palette, {{{0, 0, 1, 1}, 0, -1}, {{1, 1, 0, 0}, 12, -1}});
    ImageRecord record{};
    ASSERT_EQ(real.DecodeImage(gif.data(), gif.size(), RsHash(".gif"), &record), 1);
    ASSERT_EQ(record.frameCount, 2);
    EXPECT_TRUE(record.flags & IMAGE_FLAG_DELAYS);
    ASSERT_NE(record.delays, nullptr);
    // GIF delays count hundredths of a second, so 12 becomes 120 ms. A delay of 0 is replaced by
    // 40 ms, which keeps such a frame from passing in no time.
    EXPECT_EQ(record.delays[0], 40u);
    EXPECT_EQ(record.delays[1], 120u);
    // Frames are stacked 32-bit pixels (blue, green, red, alpha).
    ASSERT_EQ(record.byteSize, 2u * 2 * 2 * 4);
    EXPECT_EQ(record.pixels[2], 255);                // frame 0, pixel 0: red
    EXPECT_EQ(record.pixels[16 + 0], 255);           // frame 1, pixel 0: blue
    FreeImageRecord(&record);
}

TEST_F(PaintModuleTest, PaletteRules)
{
    // Over 256 entries: a 32-bit record with the pixels' colours.
    platform::DecodedImage big = FakeImageDecoder::Solid(2, 1, {0xFF0A0B0C});
    big.palette.assign(300, platform::PaletteColour{1, 2, 3, 255});
    // Index 299 does not fit in one byte, which is why such an image cannot stay indexed. The
    // checks below find the pixel's own colour 0xFF0A0B0C, stored as 0C 0B 0A FF, and not the
    // palette entry.
    big.frames[0].indices = {299, 5};
    fake.image = big;
    ImageRecord record{};
    // The input bytes do not matter, since the fake decoder answers with fake.image; the extension
    // hash still influences how the result is treated.
    ASSERT_EQ(paint->DecodeImage(reinterpret_cast<const uint8_t*>("x"), 1, RsHash(".png"), &record), 1);
    EXPECT_FALSE(IsIndexedImage(record));
    EXPECT_EQ(record.palette, nullptr);
    EXPECT_EQ(record.paletteCount, 0);
    EXPECT_EQ(record.byteSize, 8u);
    EXPECT_EQ(record.pixels[0], 0x0C);
    EXPECT_EQ(record.pixels[2], 0x0A);
    EXPECT_EQ(record.pixels[3], 255);
    FreeImageRecord(&record);

    // Up to 256: indexed, palette as red, green, blue; the transparent index is the key.
    platform::DecodedImage small = FakeImageDecoder::Solid(3, 1, {0xFF000000});
    // Decoded palette entries are blue, green, red, alpha, but the record stores three bytes in
    // the order red, green, blue. Entry 1 therefore starts at byte 3 with 60 and ends at byte 5
    // with 40.
    small.palette = {{10, 20, 30, 255}, {40, 50, 60, 255}};
    small.frames[0].indices = {0, 1, 1};
    small.transparent = true;
    small.transIndex = 1;
    fake.image = small;
    ASSERT_EQ(paint->DecodeImage(reinterpret_cast<const uint8_t*>("x"), 1, RsHash(".gif"), &record), 1);
    EXPECT_TRUE(record.flags & IMAGE_FLAG_PALETTE);
    EXPECT_TRUE(record.flags & IMAGE_FLAG_KEY);
    // For an indexed image the key is a palette index, not a colour.
    EXPECT_EQ(record.colourKey, 1u);
    EXPECT_EQ(record.paletteCount, 2);
    EXPECT_EQ(record.palette[3], 60);  // red, green, blue of entry 1
    EXPECT_EQ(record.palette[5], 40);
    EXPECT_EQ(record.byteSize, 3u);
    EXPECT_EQ(record.pixels[1], 1);
    FreeImageRecord(&record);

    // Transparent index that no pixel uses: the key flag goes.
    small.frames[0].indices = {0, 0, 0};
    fake.image = small;
    ASSERT_EQ(paint->DecodeImage(reinterpret_cast<const uint8_t*>("x"), 1, RsHash(".gif"), &record), 1);
    EXPECT_FALSE(record.flags & IMAGE_FLAG_KEY);
    FreeImageRecord(&record);

    // Indexed with alpha: index and alpha bytes.
    small.alphaValid = true;
    small.transparent = false;
    // Only the alpha of these colours is used; the indices are still 0, 0, 0. The record becomes
    // 00 80 00 FF 00 00, two bytes per pixel, so byte 1 is the first alpha and byte 5 the last.
    small.frames[0].colours = {0x80000000, 0xFF000000, 0x00000000};
    fake.image = small;
    ASSERT_EQ(paint->DecodeImage(reinterpret_cast<const uint8_t*>("x"), 1, RsHash(".png"), &record), 1);
    EXPECT_EQ(record.colourKey, kNoPaletteKey);
    ASSERT_EQ(record.byteSize, 6u);
    EXPECT_EQ(record.pixels[1], 0x80);
    EXPECT_EQ(record.pixels[5], 0);
    FreeImageRecord(&record);
}

TEST_F(PaintModuleTest, TrueColourKeyRules)
{
    platform::DecodedImage image = FakeImageDecoder::Solid(2, 1, {0xFF102030});
    image.transparent = true;
    image.transColour = platform::PaletteColour{0x30, 0x20, 0x10, 0};  // blue, green, red
    fake.image = image;
    ImageRecord record{};
    ASSERT_EQ(paint->DecodeImage(reinterpret_cast<const uint8_t*>("x"), 1, RsHash(".bmp"), &record), 1);
    EXPECT_TRUE(record.flags & IMAGE_FLAG_KEY);
    // The key has blue in the high byte, so the pixel 0xFF102030 matches 0x302010. A matching
    // pixel also gets alpha 0, which is what the next check reads.
    EXPECT_EQ(record.colourKey, 0x302010u);  // 0x00BBGGRR
    EXPECT_EQ(record.pixels[3], 0);
    FreeImageRecord(&record);

    // Called transparent, but no pixel has the colour: the key flag goes.
    image.transColour = platform::PaletteColour{1, 1, 1, 0};
    fake.image = image;
    ASSERT_EQ(paint->DecodeImage(reinterpret_cast<const uint8_t*>("x"), 1, RsHash(".bmp"), &record), 1);
    EXPECT_FALSE(record.flags & IMAGE_FLAG_KEY);
    EXPECT_EQ(record.pixels[3], 255);
    FreeImageRecord(&record);

    // Alpha carried by the pixels.
    image = FakeImageDecoder::Solid(1, 1, {0x7F102030});
    // Without this mark the alpha in the decoded colours is not taken as transparency; with it,
    // 0x7F is kept and the record is flagged.
    image.alphaValid = true;
    fake.image = image;
    ASSERT_EQ(paint->DecodeImage(reinterpret_cast<const uint8_t*>("x"), 1, RsHash(".tga"), &record), 1);
    EXPECT_TRUE(record.flags & IMAGE_FLAG_ALPHA);
    EXPECT_EQ(record.pixels[3], 0x7F);
    FreeImageRecord(&record);

    // An icon keeps one frame.
    fake.image = FakeImageDecoder::Solid(1, 1, {0xFF000000, 0xFF111111});
    ASSERT_EQ(paint->DecodeImage(reinterpret_cast<const uint8_t*>("x"), 1, RsHash(".ico"), &record), 1);
    EXPECT_EQ(record.frameCount, 1);
    EXPECT_FALSE(record.flags & IMAGE_FLAG_DELAYS);
    EXPECT_EQ(record.delays, nullptr);
    FreeImageRecord(&record);
}

TEST_F(PaintModuleTest, UndecodableInputYieldsNoRecord)
{
    ImageRecord record{};
    const uint8_t junk[] = {1, 2, 3, 4};
    EXPECT_EQ(paint->DecodeImage(junk, sizeof junk, RsHash(".dat"), &record), 0);
    // An unknown extension is turned away before the decoder is asked, so the call count stays 0.
    EXPECT_EQ(fake.calls, 0);
    // Stays in force until the end of the test, so broken.png below has a known extension but
    // fails in the decoder.
    fake.succeed = false;
    EXPECT_EQ(paint->DecodeImage(junk, sizeof junk, RsHash(".png"), &record), 0);
    EXPECT_EQ(record.pixels, nullptr);
    EXPECT_EQ(paint->DecodePps(nullptr, 0, &record), 0);
    EXPECT_EQ(paint->DecodeImage(junk, sizeof junk, RsHash(".pps"), &record), 0);
    // Formats the media decoder lacks fail cleanly.
    RecordingPaintModule real(platform::SdlImageDecoderInstance());
    for (const char* ext : {".wbmp", ".wmf", ".mng"})
        EXPECT_EQ(real.DecodeImage(junk, sizeof junk, RsHash(ext), &record), 0) << ext;
    // A failed decode caches nothing, and a later look-up tries again.
    AddImage("broken.png");
    // FindImage itself tries to load an image that is not cached, so this is a real decoding
    // attempt and not just a search.
    EXPECT_EQ(paint->FindImage("broken.imge"), nullptr);
    EXPECT_EQ(paint->GetCachedCount(), 0u);
}

TEST_F(PaintModuleTest, PpsImages)
{
    ImageRecord source{};
    source.width = 2;
    source.height = 1;
    source.frameCount = 1;
    source.byteSize = 8;
    // Allocated with new[] because FreeImageRecord releases it at the end. EncodePps only reads
    // the record, so the test remains the owner.
    source.pixels = new uint8_t[8]{1, 2, 3, 255, 4, 5, 6, 255};
    const std::vector<uint8_t> file = EncodePps(source, nullptr, 1);
    ImageRecord record{};
    // This format has its own decoder: the fake one has no image set here, and the pixels checked
    // below come from the encoded file.
    EXPECT_NE(paint->DecodeImage(file.data(), file.size(), RsHash(".pps"), &record), 0);
    EXPECT_EQ(record.width, 2);
    ASSERT_NE(record.pixels, nullptr);
    EXPECT_EQ(record.pixels[4], 4);
    FreeImageRecord(&record);

    // Images with the 32-byte palette block are not drawn by the engine.
    ImageRecord blocky{};
    blocky.width = 2;
    blocky.height = 1;
    blocky.frameCount = 1;
    blocky.flags = IMAGE_FLAG_INDEXED_BLOCK;
    blocky.byteSize = 2;
    blocky.pixels = new uint8_t[2]{0, 1};
    const std::vector<uint8_t> blockFile = EncodePps(blocky, nullptr, 1);
    // The record was freed above and holds no pixels, so null afterwards shows that the refused
    // image left nothing behind to free.
    EXPECT_EQ(paint->DecodePps(blockFile.data(), blockFile.size(), &record), 0);
    EXPECT_EQ(record.pixels, nullptr);
    FreeImageRecord(&source);
    FreeImageRecord(&blocky);
}

TEST_F(PaintModuleTest, FrameRateMeter)
{
    EXPECT_EQ(paint->GetFps(), 0.0);
    // The first frame: the last frame time was 0.
    Frame(20);
    // With a previous time of 0 the whole tick time counts as the length of the first frame, so
    // its rate is 1000 divided by that time.
    const uint32_t first = paint->GetLastTickTime();
    EXPECT_DOUBLE_EQ(paint->GetFps(), 1000.0 / first);
    for (int i = 0; i < 9; ++i)
        Frame(20);
    // Below 100 frames the meter is the plain mean of the single rates: one first frame and nine
    // frames of 20 ms, each worth 1000 / 20 = 50.
    EXPECT_NEAR(paint->GetFps(), (1000.0 / first + 9 * 50.0) / 10, 1e-9);
    // Updates with dt 0 count 999.99 each.
    RecordingPaintModule alone(fake);
    alone.Update();
    alone.Update();
    EXPECT_DOUBLE_EQ(alone.GetFps(), 999.99);
    // From the 100th frame on the sum forgets 1 % a frame and is divided by 100.
    for (int i = 0; i < 500; ++i)
        Frame(20);
    // The sum settles near 5000, where losing 1 % and gaining 50 cancel out; divided by 100 that
    // is 50. After 510 frames little is left of the unusual first one, hence the wide tolerance.
    EXPECT_NEAR(paint->GetFps(), 50.0, 0.5);
}

TEST_F(PaintModuleTest, CacheImageKeepsTheFirstRecordAndFreesTheSecond)
{
    fake.image = FakeImageDecoder::Solid(2, 2, {0xFF000000});
    AddImage("pic.bmp");
    ImageFrameInfo info;
    paint->GetImageInfo(&info, "pic", 0);
    ASSERT_NE(info.record, nullptr);

    // Deliberately 1 x 1 against the cached 2 x 2 image, so that the width tells later which
    // record survived.
    ImageRecord duplicate{};
    duplicate.width = 1;
    duplicate.height = 1;
    duplicate.frameCount = 1;
    duplicate.byteSize = 4;
    duplicate.pixels = new uint8_t[4]();
    // CacheImage takes the pixels over even when it refuses the record: it frees them and clears
    // the caller's pointer, so the test must not free them again.
    EXPECT_EQ(paint->CacheImage(NameKey("pic.imge"), duplicate), 0);  // freed: no leak under ASan
    EXPECT_EQ(duplicate.pixels, nullptr);
    EXPECT_EQ(paint->FindImage("pic.imge"), info.record);
    EXPECT_EQ(info.record->width, 2);

    // A deep copy under a new name.
    EXPECT_EQ(paint->AddImageCopy(info, "copy"), 1);
    ImageRecord* copy = paint->FindImage("copy.imge");
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, info.record);
    EXPECT_NE(copy->pixels, info.record->pixels);
    EXPECT_EQ(copy->serial, paint->GetLastSerial());
    EXPECT_EQ(std::memcmp(copy->pixels, info.record->pixels, copy->byteSize), 0);
    EXPECT_EQ(paint->AddImageCopy(info, "copy"), 0);
    EXPECT_EQ(paint->AddImageCopy(ImageFrameInfo{}, "none"), 0);
}

TEST_F(PaintModuleTest, UnloadedImageComesBackThroughRefreshOncePerSecond)
{
    fake.image = FakeImageDecoder::Solid(2, 2, {0xFF000000});
    AddImage("ball.png");
    Frame(1000);  // a frame time well past 0
    ImageFrameInfo info;
    paint->GetImageInfo(&info, "ball", 0);
    ImageHandle handle;
    handle.SetFrameInfo(info);
    EXPECT_EQ(handle.IsCurrent(), 1);

    // The handle keeps pointing at the unloaded record; comparing serials is what tells it that
    // its image is gone.
    paint->UnloadImage("ball");
    EXPECT_EQ(paint->GetCachedCount(), 0u);
    EXPECT_EQ(handle.IsCurrent(), 0);  // the freed record reads serial 0

    // The resource's bytes went with the first load; register them again.
    AddImage("ball.png");
    const uint32_t now = paint->GetLastTickTime();
    // Returns 1 only when this call loaded the image. The handle now points at the new record but
    // keeps its old serial, so it needs a fresh info to become current.
    EXPECT_EQ(paint->RefreshHandle(&handle), 1);  // loaded again: drawn in this frame only
    EXPECT_EQ(handle.GetRefreshTime(), now);
    EXPECT_EQ(handle.IsCurrent(), 0);             // the serial stays the old one
    ASSERT_NE(handle.GetRecord(), nullptr);
    EXPECT_EQ(handle.GetRecord(), paint->FindImage("ball.imge"));
    // One millisecond short of the wait of 1000 ms, so the attempt is refused and the refresh time
    // is left as it was.
    Frame(999);
    ASSERT_EQ(paint->GetLastTickTime(), now + 999);
    EXPECT_EQ(paint->RefreshHandle(&handle), 0);  // within the second: nothing
    EXPECT_EQ(handle.GetRefreshTime(), now);
    // Moves the last attempt back instead of the clock forward: (now + 999) - (now - 1) = 1000,
    // and at exactly 1000 the wait is over.
    handle.SetRefreshTime(now - 1);               // exactly 1000 ms ago
    EXPECT_EQ(paint->RefreshHandle(&handle), 0);  // tried again: found in the cache
    // The time is stamped even though the call returned 0, so an attempt that finds the image in
    // the cache starts a new wait as well.
    EXPECT_EQ(handle.GetRefreshTime(), now + 999);

    // A new info brings it back for good.
    paint->GetImageInfo(&info, "ball", 0);
    handle.SetFrameInfo(info);
    EXPECT_EQ(handle.IsCurrent(), 1);

    ImageHandle empty;
    EXPECT_EQ(paint->RefreshHandle(&empty), 0);
    EXPECT_EQ(paint->RefreshHandle(nullptr), 0);
}

TEST_F(PaintModuleTest, DrawListMessage)
{
    MemoryPool nodes(sizeof(DrawNode), 64);
    fake.image = FakeImageDecoder::Solid(2, 2, {0xFF000000});
    AddImage("node.png");
    ImageFrameInfo info;
    paint->GetImageInfo(&info, "node", 0);
    ImageHandle current;
    current.SetFrameInfo(info);
    ImageHandle stale;  // never got an image

    DrawList* list = NewDrawList(&nodes, 400, 300, 2);
    list->rectangles[0] = EngineRect{-10, -10, 20, 20};
    list->rectangles[1] = EngineRect{50, 50, 60, 60};
    GeometryBlock g{};
    // The same block is reused with a different x for each node; the list copies it, as the three
    // recorded positions show.
    g.x = 1;
    DrawNode* last = AppendDrawNode(list, nullptr, g, &current);
    g.x = 2;
    last = AppendDrawNode(list, last, g, &stale);
    g.x = 3;
    AppendDrawNode(list, last, g, nullptr);
    // Taken while the three nodes are still in use, so the lower figure after sending shows that
    // they were returned.
    const uint32_t usedBefore = PoolBytesUsed();
    EXPECT_EQ(core.SendEngineMessage(CORVANE_MODULE_PAINT, CORVANE_MSG_PAINT_DRAW_LIST, MessageData(list), 0), 0);
    EXPECT_EQ(paint->drawnX, (std::vector<double>{1, 2, 3}));
    // All three nodes are visited, but the handle without an image and the null handle cannot be
    // drawn.
    EXPECT_EQ(paint->objectsDrawn, 1);
    ASSERT_EQ(paint->rectangles.size(), 2u);
    // The rectangles arrive as they were set, negative edges included; this half of the module
    // does not clamp them.
    EXPECT_EQ(paint->rectangles[0], (EngineRect{-10, -10, 20, 20}));
    EXPECT_EQ(paint->GetViewCentreX(), 400);
    EXPECT_EQ(paint->GetViewCentreY(), 300);
    EXPECT_LT(PoolBytesUsed(), usedBefore);  // the nodes went back to their pool
    // A message without a list or a target must be accepted and answered with 0, not dereferenced.
    EXPECT_EQ(paint->OnMessage(CORVANE_MSG_PAINT_DRAW_LIST, 0, 0), 0);
    EXPECT_EQ(paint->OnMessage(CORVANE_MSG_PAINT_PRESENT, 0, 0), 0);
}

TEST_F(PaintModuleTest, ReleasedCanvasRecordGoesAtTheNextUpdate)
{
    // Ownership goes with the message: the module frees both the record and its pixels, so the
    // test deletes neither.
    auto* canvas = new ImageRecord{};
    canvas->width = 4;
    canvas->height = 4;
    canvas->frameCount = 1;
    canvas->byteSize = 64;
    canvas->pixels = new uint8_t[64]();
    core.PostEngineMessage(CORVANE_MODULE_PAINT, CORVANE_MSG_PAINT_RELEASE, MessageData(canvas), 0);
    // Posting only places the message in the core's queue. The module's own ring is still empty
    // until the next Update pulls the message and handles it.
    EXPECT_EQ(paint->GetRing().GetSize(), 0u);
    Frame(20);  // pulled and dispatched: record and pixels freed (ASan checks)
    EXPECT_TRUE(core.GetQueuedMessages().empty());
    EXPECT_EQ(paint->GetRing().GetSize(), 0u);
}

TEST_F(PaintModuleTest, ReleaseFreesEveryImage)
{
    fake.image = FakeImageDecoder::Solid(2, 2, {0xFF000000});
    for (const char* name : {"a.png", "b.png", "c.png"})
        AddImage(name);
    // Looking the names up is what loads the images; after AddImage alone the cache would be empty
    // and the release would have nothing to free.
    for (const char* name : {"a.imge", "b.imge", "c.imge"})
        ASSERT_NE(paint->FindImage(name), nullptr);
    const uint32_t requested = PoolBytesRequested();
    // Destroys the module, so paint is invalid from here on and the result is read from the pool
    // totals instead.
    EXPECT_EQ(core.UnloadModule(CORVANE_MODULE_PAINT), CORVANE_RETURN_OK);
    EXPECT_LT(PoolBytesRequested(), requested);
}

}  // namespace
