/*
 * Checks a paint module pixel by pixel inside a real GameCore and ResourceModule, with an
 * in-memory presenter as the screen and a fake decoder supplying the images. A typical test loads
 * the modules, fills the base layer with Clear and sends a draw list. The module then composes
 * base layer and sprites into the frame buffer inside the dirty rectangles, while the presenter
 * records what was invalidated, uploaded and shown. The screen depth has to be set before the
 * paint module loads, because it is read at that moment.
 */
#include "engine/paint/GdiPaintModule.h"

#include "engine/core/GameCore.h"
#include "engine/resources/ResourceModule.h"
#include "platform/headless/FakeClock.h"
#include "platform/headless/MemoryPresenter.h"
#include "tests/support/FakeImageDecoder.h"
#include "tests/support/ScriptedModule.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace testing_support;

constexpr uint32_t kRed = 0xFFFF0000;   // pixel value: bytes 00 00 FF FF
constexpr uint32_t kBlue = 0xFF0000FF;
constexpr uint32_t kGrey = 0xFF404040;

// Members are public because the free function DrawAcrossOverlappingRectangles works on the
// fixture from outside. Load is not part of SetUp, since tests differ in depth and size and one of
// them loads another module first.
class GdiPaintModuleTest : public ::testing::Test {
public:
    void Load(int depth = 32, int width = 100, int height = 100)
    {
        // Has to come before the paint module is loaded, which takes the depth over from the
        // presenter.
        presenter.SetScreenDepth(depth);
        auto res = std::make_unique<ResourceModule>();
        // The core takes ownership in the next step, so the raw pointer is kept now; it stays
        // usable as long as the core keeps the module.
        resources = res.get();
        ASSERT_EQ(core.LoadModule(std::move(res), 1, 1), CORVANE_RETURN_OK);
        auto owned = std::make_unique<GdiPaintModule>(presenter, decoder);
        paint = owned.get();
        ASSERT_EQ(core.LoadModule(std::move(owned), 1, 1), CORVANE_RETURN_OK);
        paint->SetSize(width, height);
    }
    // Registers a red w x h image as name.bmp (its bytes go with each load).
    void RegisterRedImage(const std::string& name, int w, int h)
    {
        // The decoder hands out whatever image is set here at the time of decoding, so the image
        // belongs to the next load and not to the name. The four bytes registered below are only
        // filler.
        decoder.image = FakeImageDecoder::Solid(w, h, {0xFF0000});
        NameKey key;
        auto bytes = std::make_unique<uint8_t[]>(4);
        resources->AddData(&key, name + ".bmp", std::move(bytes), 4);
        ASSERT_FALSE(key.IsZero());
    }
    // The same, loaded and handed to the handle.
    void AddRedImage(const std::string& name, int w, int h, ImageHandle* handle)
    {
        RegisterRedImage(name, w, h);
        ImageFrameInfo info;
        // This look-up is what decodes the image and uses up the registered bytes. A test that
        // unloads the image must register it again before it can come back.
        paint->GetImageInfo(&info, name, 0);
        ASSERT_NE(info.record, nullptr);
        handle->SetFrameInfo(info);
    }
    // The position is the centre of the object, not its corner: At(12, 12, 4, 4) covers pixels 10
    // to 13 on both axes when scene and surface coordinates agree.
    GeometryBlock At(double x, double y, double w, double h)
    {
        GeometryBlock g{};
        g.x = x;
        g.y = y;
        g.alpha = 1.0;
        g.width = w;
        g.height = h;
        g.shown = 1;
        return g;
    }
    // One frame: the rectangles, then the nodes in order.
    void Render(std::vector<EngineRect> rects, std::vector<std::pair<GeometryBlock, ImageHandle*>> nodes,
                int32_t viewX = 50, int32_t viewY = 50)
    {
        // The default view centre (50, 50) is half of the default 100 x 100 surface, which makes
        // scene and pixel coordinates equal. Another surface size needs its own centre for that.
        // The module takes the list over; the helper does not free it.
        DrawList* list = NewDrawList(&nodePool, viewX, viewY, int32_t(rects.size()));
        for (size_t i = 0; i < rects.size(); ++i)
            list->rectangles[i] = rects[i];
        // Each append needs the node before it, with null for the first, so drawing order follows
        // the vector.
        DrawNode* last = nullptr;
        for (auto& [g, handle] : nodes)
            last = AppendDrawNode(list, last, g, handle);
        // Sending runs the drawing before it returns, so the frame can be read straight
        // afterwards. The nodes point at the handles, which must live until then.
        EXPECT_EQ(core.SendEngineMessage(CORVANE_MODULE_PAINT, CORVANE_MSG_PAINT_DRAW_LIST, MessageData(list), 0), 0);
    }
    uint32_t Frame(int x, int y) const { return paint->GetFrameBuffer()[y * paint->GetWidth() + x]; }

    // The presenter outlives the core, which releases the module.
    platform::MemoryPresenter presenter;
    // Declared before the core, which reads it on every Update and so must be destroyed first.
    platform::FakeClock clock{5'000'000};
    GameCore core{clock};
    FakeImageDecoder decoder;
    MemoryPool nodePool;
    ResourceModule* resources = nullptr;
    GdiPaintModule* paint = nullptr;

    void SetUp() override { ASSERT_TRUE(nodePool.Init(sizeof(DrawNode), 16)); }
};

TEST_F(GdiPaintModuleTest, InitReadsTheDepthAndMarksTheCore)
{
    Load(16);
    EXPECT_EQ(paint->GetScreenDepth(), 16);
    EXPECT_EQ(core.GetIntProperty(18), 1);
    EXPECT_TRUE(presenter.HasBitmap());
    EXPECT_EQ(presenter.GetWidth(), 100);

    // Without a resource module the load fails, but the property is still set.
    platform::MemoryPresenter other;
    GameCore bare{clock};
    EXPECT_EQ(bare.LoadModule(std::make_unique<GdiPaintModule>(other, decoder), 1, 1),
              CORVANE_RETURN_MODULE_INITIAL_FAILD);
    EXPECT_EQ(bare.GetIntProperty(18), 1);
}

TEST_F(GdiPaintModuleTest, ClearFillsTheBaseLayerOpaque)
{
    Load();
    // Clear takes 0x00BBGGRR while the layer stores 0xAARRGGBB: 0x000000FF is red and arrives as
    // 0xFFFF0000, with the alpha filled in.
    paint->Clear(0x000000FF);
    const uint32_t* base = paint->GetBaseLayer();
    EXPECT_EQ(base[0], kRed);
    EXPECT_EQ(base[100 * 100 - 1], kRed);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(base);
    EXPECT_EQ(bytes[0], 0x00);
    EXPECT_EQ(bytes[1], 0x00);
    EXPECT_EQ(bytes[2], 0xFF);
    EXPECT_EQ(bytes[3], 0xFF);

    SpriteSurface surface{};
    // The surface refers to the base layer itself and is no copy, so whoever draws into it changes
    // the background of later frames.
    paint->GetSurface(&surface);
    EXPECT_EQ(surface.pixels, base);
    EXPECT_EQ(surface.width, 100);
    EXPECT_EQ(surface.colourKey, kNoColour);
}

TEST_F(GdiPaintModuleTest, OnlyDirtyRectanglesReachTheFrameAndAreInvalidatedClamped)
{
    Load();
    paint->Clear(0x00404040);
    ImageHandle sprite;
    AddRedImage("dot", 4, 4, &sprite);
    // The view centre is the surface centre, so scene (12, 12) is pixel (12, 12).
    Render({{-10, -10, 20, 20}}, {{At(12, 12, 4, 4), &sprite}, {At(80, 80, 4, 4), &sprite}});

    ASSERT_EQ(presenter.Invalidated().size(), 1u);
    EXPECT_EQ(presenter.Invalidated()[0], (platform::PresentRect{0, 0, 20, 20}));
    EXPECT_EQ(Frame(0, 0), kGrey);
    EXPECT_EQ(Frame(19, 19), kGrey);
    EXPECT_EQ(Frame(10, 10), kRed);
    EXPECT_EQ(Frame(13, 13), kRed);
    EXPECT_EQ(Frame(14, 14), kGrey);
    // The base layer is grey here too, but the frame buffer is separate from it and still holds
    // its initial 0, because no rectangle has covered this pixel.
    EXPECT_EQ(Frame(20, 20), 0u) << "outside every dirty rectangle";
    // The second sprite lies outside every dirty rectangle: it is not drawn at all.
    EXPECT_EQ(Frame(80, 80), 0u);

    // The bitmap holds the whole frame; presenting shows it.
    EXPECT_EQ(presenter.Uploads(), 1);
    EXPECT_TRUE(presenter.NeedsRepaint());
    // Only the address counts: it stands for the drawing target and must reach the presenter
    // unchanged.
    int dc = 0;
    EXPECT_EQ(core.SendEngineMessage(CORVANE_MODULE_PAINT, CORVANE_MSG_PAINT_PRESENT, MessageData(&dc), 0), 0);
    EXPECT_EQ(presenter.LastTarget(), &dc);
    EXPECT_FALSE(presenter.NeedsRepaint());
    EXPECT_EQ(presenter.ScreenPixel(12, 12), kRed);
    EXPECT_EQ(presenter.ScreenPixel(5, 5), kGrey);
    EXPECT_EQ(presenter.ScreenPixel(50, 50), 0u);
}

// Overlapping dirty rectangles and nodes across them; answers the dirty pixel count after
// checking the frame against the same scene drawn whole.
size_t DrawAcrossOverlappingRectangles(GdiPaintModuleTest& t, int depth);

TEST_F(GdiPaintModuleTest, OverlappingRectanglesGiveTheWholeSceneInsideThemAndUploadOnlyThem)
{
    // A 32-bit screen is drawn straight into the presenter's bitmap: nothing is copied.
    const size_t inside = DrawAcrossOverlappingRectangles(*this, 32);
    EXPECT_EQ(presenter.CopiedPixels(), 0u);
    EXPECT_EQ(presenter.Bitmap().size(), 100u * 100u * 4u);
    EXPECT_EQ(paint->GetFrameBuffer(), static_cast<const void*>(presenter.Bitmap().data()));
    EXPECT_GT(inside, 0u);
}

TEST_F(GdiPaintModuleTest, AnotherDepthUploadsEachDirtyPixelOnce)
{
    const size_t inside = DrawAcrossOverlappingRectangles(*this, 24);
    EXPECT_EQ(presenter.CopiedPixels(), inside);
    ASSERT_EQ(presenter.Bitmap().size(), 100u * 100u * 3u);
    // The whole frame can be compared, not just the dirty part, because the helper's first frame
    // covered the entire surface. Red is byte 2 of a 24-bit pixel and bits 16 to 23 of a frame
    // pixel.
    for (size_t i = 0; i < 100u * 100u; ++i)
        ASSERT_EQ(presenter.Bitmap()[i * 3 + 2], static_cast<uint8_t>(paint->GetFrameBuffer()[i] >> 16)) << i;
}

size_t DrawAcrossOverlappingRectangles(GdiPaintModuleTest& t, int depth)
{
    auto& presenter = t.presenter;
    t.Load(depth);
    auto* paint = t.paint;
    auto Render = [&](std::vector<EngineRect> rects, std::vector<std::pair<GeometryBlock, ImageHandle*>> nodes) {
        t.Render(std::move(rects), std::move(nodes));
    };
    auto At = [&](double x, double y, double w, double h) { return t.At(x, y, w, h); };
    auto Frame = [&](int x, int y) { return t.Frame(x, y); };
    paint->Clear(0x00404040);
    // Brings the whole frame to grey, so pixels outside the later rectangles can be compared with
    // grey instead of 0. It also gives the module the view centre (50, 50), on which
    // BuildSpriteDrawRecord below depends.
    Render({{0, 0, 100, 100}}, {});
    ImageHandle sprite;
    t.AddRedImage("card", 10, 14, &sprite);
    // The first node spans x 25 to 34 and crosses three of the rectangles. The third, widened to
    // 17 below, starts left of the rectangle at x 55 and is cut by its edge. The last touches none
    // of them.
    std::vector<std::pair<GeometryBlock, ImageHandle*>> nodes = {
        {At(30, 30, 10, 14), &sprite}, {At(34, 36, 12, 12), &sprite}, {At(60, 40, 10, 14), &sprite},
        {At(85, 85, 10, 14), &sprite}};
    // At half opacity the red channel goes from 64 to about 160 when drawn once, but to about 207
    // when drawn twice, so an overlap handled per rectangle cannot pass unnoticed.
    nodes[0].first.alpha = 0.5;  // drawn twice, an overlap would show
    nodes[1].first.angle = 30;
    nodes[1].first.alpha = 0.6;
    nodes[2].first.flags = OBJ_FLAG_SMOOTH_SCALE;
    nodes[2].first.width = 17;
    const std::vector<EngineRect> rects = {{20, 20, 40, 40}, {30, 30, 50, 50}, {25, 10, 35, 60}, {55, 30, 70, 60}};

    // The same scene drawn whole over the whole surface.
    std::vector<uint32_t> whole(100 * 100, kGrey);
    // The reference uses the module's own draw records and DrawSprite, but no rectangles at all. A
    // difference therefore comes from the clipping or from the composition of the frame, not from
    // scaling or rotation.
    const SpriteSurface surface{whole.data(), 100, 100, 4, kNoColour};
    for (auto& [g, handle] : nodes) {
        DrawNode node{g, handle, nullptr};
        SpriteDrawRecord draw = paint->BuildSpriteDrawRecord(node, 100, 100);
        ImageFrameInfo info;
        handle->GetFrameInfo(&info);
        DrawSprite(surface, draw, *handle->GetRecord(), info.originX, info.originY, info.width, info.height, g.alpha,
                   info.matteColour);
    }

    // Forgets the full grey frame, so that the upload, invalidation and copied pixel counts
    // checked here and by the callers cover only the next one.
    presenter.ClearRecord();
    Render(rects, nodes);
    size_t inside = 0;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 100; ++x) {
            bool dirty = false;
            // Right and bottom edges are exclusive. A pixel in several rectangles counts once: the
            // four areas add up to 1750 pixels, their union to 1400.
            for (const EngineRect& r : rects)
                dirty |= x >= r.left && x < r.right && y >= r.top && y < r.bottom;
            inside += dirty ? 1 : 0;
            EXPECT_EQ(Frame(x, y), dirty ? whole[size_t(y * 100 + x)] : kGrey) << x << "," << y;
        }
    }
    EXPECT_EQ(presenter.Uploads(), 1);
    // Invalidation still goes rectangle by rectangle, overlaps included, although there is just
    // one upload.
    EXPECT_EQ(presenter.Invalidated().size(), rects.size());
    // Without these two checks a frame and a reference that both lack the sprites would agree.
    EXPECT_NE(Frame(30, 30), kGrey);
    EXPECT_NE(Frame(36, 36), kGrey);
    return inside;
}

TEST_F(GdiPaintModuleTest, RectanglesOutsideTheSurfaceCopyNothing)
{
    Load(32, 40, 30);
    paint->Clear(0x00404040);
    // The first four are left of, right of and below the surface, and reversed (right 5 before
    // left 10). Each is empty after clamping and is dropped; only the last one is passed on.
    Render({{-30, -30, -20, -20}, {50, 5, 60, 10}, {5, 40, 10, 50}, {10, 10, 5, 5}, {0, 0, 40, 30}}, {});
    ASSERT_EQ(presenter.Invalidated().size(), 1u);
    EXPECT_EQ(presenter.Invalidated()[0], (platform::PresentRect{0, 0, 40, 30}));

    EngineRect r{-30, -30, -20, -20};
    std::vector<uint32_t> a(40 * 30, 1), b(40 * 30, 2);
    // CopyRect clamps its rectangle in place, and an empty result becomes all zeros. The different
    // fill values, 1 and 2, would betray any pixel that was copied.
    paint->CopyRect(r, a.data(), b.data());
    EXPECT_EQ(r, (EngineRect{0, 0, 0, 0}));
    EXPECT_EQ(b, std::vector<uint32_t>(40 * 30, 2));
}

TEST_F(GdiPaintModuleTest, DrawImageStartsAtTheTopLeftCorner)
{
    Load();
    ImageHandle handle;
    AddRedImage("box", 3, 3, &handle);
    ImageFrameInfo info;
    handle.GetFrameInfo(&info);
    // An odd and an even size, because sprites are placed by their centre and halving 3 rounds
    // where halving 4 does not. Size 4 also stretches the 3 x 3 image.
    for (int size : {3, 4}) {
        // Needed in each round: the red left by size 3 would otherwise hide a missing corner of
        // size 4.
        paint->Clear(0x00404040);
        paint->DrawImage(info, 10, 20, size, size, 0.0);
        const uint32_t* base = paint->GetBaseLayer();
        EXPECT_EQ(base[20 * 100 + 10], kRed) << size;
        EXPECT_EQ(base[(20 + size - 1) * 100 + 10 + size - 1], kRed) << size;
        EXPECT_EQ(base[20 * 100 + 9], kGrey) << size;
        EXPECT_EQ(base[19 * 100 + 10], kGrey) << size;
        EXPECT_EQ(base[20 * 100 + 10 + size], kGrey) << size;
    }
    paint->DrawImage(ImageFrameInfo{}, 0, 0, 5, 5, 0.0);  // no record: nothing
    EXPECT_EQ(paint->GetBaseLayer()[0], kGrey);
}

TEST_F(GdiPaintModuleTest, SpriteRecordOfANode)
{
    Load(32, 100, 80);
    DrawList* list = NewDrawList(&nodePool, 5, 0, 0);
    paint->RenderDrawList(list);  // takes the view centre
    DrawNode node{};
    node.geometry = At(10.7, -3.2, 6, 8);
    node.geometry.angle = 30;
    node.geometry.flags = OBJ_FLAG_CLIP;
    node.geometry.clip = {1, 2, 3, 4};
    const SpriteDrawRecord r = paint->BuildSpriteDrawRecord(node, 100, 80);
    EXPECT_EQ(r.centreX, 55);
    // The fraction is dropped after adding up: -3.2 - 0 + 40 = 36.8 gives 36, whereas truncating
    // the position first would give 37. The position alone is cut towards zero, to -3.
    EXPECT_EQ(r.centreY, 36);
    EXPECT_EQ(r.positionX, 10);
    EXPECT_EQ(r.positionY, -3);
    EXPECT_EQ(r.width, 6);
    EXPECT_EQ(r.height, 8);
    // Half the diagonal of 6 x 8, that is 10 / 2. With a width of 0 the result below is 0, not
    // half the height.
    EXPECT_EQ(r.halfDiagonal, 5);
    EXPECT_EQ(r.angle, 30);
    EXPECT_EQ(r.flags, OBJ_FLAG_CLIP);
    EXPECT_EQ(r.clipBottom, 4);

    node.geometry.width = 0;
    node.geometry.x = 1e300;  // held inside the 32-bit range
    const SpriteDrawRecord far = paint->BuildSpriteDrawRecord(node, 100, 80);
    EXPECT_EQ(far.halfDiagonal, 0);
    EXPECT_EQ(far.centreX, INT32_MAX);
}

struct DepthCase {
    int depth;
    std::vector<uint8_t> bitmap;  // the bitmap bytes of the pixel (blue 0xFF, green 0x80, red 0x08)
};

TEST_F(GdiPaintModuleTest, UploadConvertsToTheScreenDepth)
{
    const DepthCase cases[] = {
        {32, {0xFF, 0x80, 0x08, 0xFF}},
        {24, {0xFF, 0x80, 0x08}},
        {16, {0x1F, 0x0C}},  // 0x0C1F
    };
    for (const DepthCase& c : cases) {
        SCOPED_TRACE(c.depth);
        // Each depth gets its own presenter and core, since the depth is read when the module
        // loads. The presenter comes first so that it outlives the core.
        platform::MemoryPresenter screen(c.depth);
        GameCore local{clock};
        local.LoadModule(std::make_unique<ResourceModule>(), 1, 1);
        auto owned = std::make_unique<GdiPaintModule>(screen, decoder);
        GdiPaintModule* module = owned.get();
        ASSERT_EQ(local.LoadModule(std::move(owned), 1, 1), CORVANE_RETURN_OK);
        module->SetSize(2, 1);
        module->Clear(0x00FF8008);
        DrawList* list = NewDrawList(&nodePool, 0, 0, 1);
        list->rectangles[0] = {0, 0, 2, 1};
        module->RenderDrawList(list);
        // Rows are packed without padding: two 24-bit pixels take 6 bytes and are not rounded up
        // to 8.
        ASSERT_EQ(screen.Bitmap().size(), c.bitmap.size() * 2);
        EXPECT_EQ(std::vector<uint8_t>(screen.Bitmap().begin(), screen.Bitmap().begin() + c.bitmap.size()), c.bitmap);
        EXPECT_EQ(std::vector<uint8_t>(screen.Bitmap().begin() + c.bitmap.size(), screen.Bitmap().end()), c.bitmap);
    }
}

TEST_F(GdiPaintModuleTest, AnOddDepthSendsANoticeAndLeavesTheBitmap)
{
    auto notices = std::make_unique<ScriptedModule>(CORVANE_MODULE_NOTICE, "Notices");
    ScriptedModule* noticeModule = notices.get();
    ASSERT_EQ(core.LoadModule(std::move(notices), 1, 1), CORVANE_RETURN_OK);
    Load(8, 4, 4);
    paint->Clear(0x00FFFFFF);
    for (int i = 0; i < 2; ++i)
        Render({{0, 0, 4, 4}}, {});
    int bad = 0;
    for (const ModuleMessage& m : noticeModule->messages)
        bad += m.type == CORVANE_NOTICE_BAD_SCREEN_DEPTH;
    // One notice for each of the two frames, not just for the first. The rectangles are still
    // invalidated, while nothing is uploaded and the 16 bitmap bytes (one per pixel) stay 0.
    EXPECT_EQ(bad, 2);
    EXPECT_EQ(presenter.Uploads(), 0);
    EXPECT_EQ(presenter.Bitmap(), std::vector<uint8_t>(16, 0));
    EXPECT_EQ(presenter.Invalidated().size(), 2u);
}

TEST_F(GdiPaintModuleTest, SameSizeKeepsTheBuffersANewSizeRebuildsThem)
{
    Load(32, 10, 10);
    paint->Clear(0x000000FF);
    const uint32_t* before = paint->GetBaseLayer();
    paint->SetSize(10, 10);
    EXPECT_EQ(paint->GetBaseLayer(), before);
    EXPECT_EQ(paint->GetBaseLayer()[0], kRed);
    EXPECT_EQ(presenter.BitmapsCreated(), 1);

    // A real change of size starts over: new buffers filled with 0, so the earlier Clear is lost,
    // and a second bitmap.
    paint->SetSize(12, 6);
    EXPECT_EQ(paint->GetWidth(), 12);
    EXPECT_EQ(paint->GetBaseLayer()[0], 0u);
    EXPECT_EQ(presenter.BitmapsCreated(), 2);
    EXPECT_EQ(presenter.Bitmap().size(), 12u * 6 * 4);

    paint->SetSize(-5, 3);  // a negative size is an empty surface
    EXPECT_EQ(paint->GetWidth(), 0);
    Render({{0, 0, 5, 5}}, {});
    EXPECT_TRUE(presenter.Invalidated().empty());
}

TEST_F(GdiPaintModuleTest, AnUnloadedImageIsDrawnOnlyInTheFrameThatReloadsIt)
{
    Load(32, 20, 20);
    paint->Clear(0x00404040);
    ImageHandle sprite;
    AddRedImage("gone", 4, 4, &sprite);
    paint->UnloadImage("gone");
    // The first load used up the registered bytes, so without this the image could not be
    // reloaded.
    RegisterRedImage("gone", 4, 4);
    auto frame = [&](int64_t ms) {
        clock.AdvanceMilliseconds(ms);
        // Update moves the module's frame time forward, and the wait of one second between reloads
        // is measured against it; it must run before the list is sent.
        core.Update();
        Render({{0, 0, 20, 20}}, {{At(10, 10, 4, 4), &sprite}}, 10, 10);
        return Frame(10, 10);
    };
    EXPECT_EQ(frame(1000), kRed) << "reloaded in this frame";
    // Grey also shows that the sprite of the previous frame was drawn over the base layer and not
    // into it.
    EXPECT_EQ(frame(20), kGrey) << "the handle's serial is still the old one";
    EXPECT_EQ(frame(1000), kGrey) << "cached again: pointed at, not reloaded";

    ImageFrameInfo fresh;
    paint->GetImageInfo(&fresh, "gone", 0);
    // The new info carries the serial of the reloaded record, which makes the handle current again
    // without any wait.
    sprite.SetFrameInfo(fresh);
    EXPECT_EQ(frame(20), kRed);
}

TEST_F(GdiPaintModuleTest, ReleaseDropsTheBitmap)
{
    Load(32, 10, 10);
    EXPECT_TRUE(presenter.HasBitmap());
    // The module is destroyed with this call, so paint must not be used afterwards; the presenter
    // belongs to the fixture and can still be asked.
    core.UnloadModule(CORVANE_MODULE_PAINT);
    EXPECT_FALSE(presenter.HasBitmap());
}

}  // namespace
