// A table scene at 1280 x 720: the background (a 64 x 64 tile over the window, a
// 1024 x 640 faint outline, a 320 x 120 logo and four 48 x 48 corners, drawn once into the
// paint module's base layer as the table board does), 60 cards (71 x 96, soft corners) and
// 20 text labels (120 x 20, coverage alpha) as draw-list nodes. A full repaint (the whole
// window dirty) and a partial one after one card moves, through GdiPaintModule into a
// memory presenter (compose and upload), next to the same scene composed with pixman: the
// background from its parts (the tile repeated, the outline, logo and corners over it),
// then the cards and labels; the partial one under a clip region of the same rectangles.
// A second pixman figure starts from the background already composed into one picture.
// Closes with the interleaved table.
//
//   bench_paint [--no-table] [--rounds=N] [benchmark options]

#include "BenchCompare.h"

#include "engine/paint/GdiPaintModule.h"
#include "platform/headless/MemoryPresenter.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Repaints one table scene through GdiPaintModule and through pixman and compares the time per
// frame. The Make functions fill Pictures that serve both sides; Scene's constructor places them,
// draws the engine's background and prepares pixman's frame. FullRepaint and MoveOneCard go
// through Render, which builds a draw list with the dirty rectangles, and the pixman calls go
// through Compose, which clips for the partial case. The cases share one Scene, so both sides move
// the same card through placed_[30] and step_. main runs the registered cases first and the
// interleaved table last.
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kCardW = 71, kCardH = 96;
constexpr int kLabelW = 120, kLabelH = 20;
constexpr int kCards = 60, kLabels = 20;

// A picture both sides draw: straight alpha for the engine, premultiplied for pixman.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> straight;
    std::vector<uint32_t> premultiplied;
    ImageRecord record{};
    pixman_image_t* image = nullptr;

    Picture() = default;
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    ~Picture()
    {
        if (image)
            pixman_image_unref(image);
    }

    // Call it once, after width, height and straight are filled in. The record and the pixman
    // image keep pointers into the two vectors, so neither may be resized afterwards; this is also
    // why a Picture cannot be copied. A label edge of alpha 96 and colour FFE040 becomes 96, 84,
    // 24 in the premultiplied form.
    void Finish(bool alpha)
    {
        premultiplied.resize(straight.size());
        for (size_t i = 0; i < straight.size(); ++i) {
            const uint32_t p = straight[i], a = p >> 24;
            premultiplied[i] = a << 24 | (((p >> 16) & 255) * a / 255) << 16 | (((p >> 8) & 255) * a / 255) << 8 |
                               ((p & 255) * a / 255);
        }
        record.width = uint16_t(width);
        record.height = uint16_t(height);
        record.pixels = reinterpret_cast<uint8_t*>(straight.data());
        record.byteSize = uint32_t(straight.size() * 4);
        record.frameCount = 1;
        record.framesPerRow = 1;
        record.flags = alpha ? (IMAGE_FLAG_ALPHA | IMAGE_FLAG_KEY) : 0;
        // With x8r8g8b8 pixman takes the picture as opaque and ignores the top byte.
        image = pixman_image_create_bits(alpha ? PIXMAN_a8r8g8b8 : PIXMAN_x8r8g8b8, width, height,
                                         premultiplied.data(), width * 4);
    }

    ImageFrameInfo Info()
    {
        ImageFrameInfo info{};
        info.record = &record;
        info.width = width;
        info.height = height;
        info.matteColour = kNoColour;
        return info;
    }
};

void MakeTile(Picture& p)
{
    p.width = 64;
    p.height = 64;
    p.straight.resize(64 * 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // Stays between 50 and 78, so the doubled green below is at most 156 and no channel
            // runs into the next.
            const uint32_t shade = uint32_t(50 + ((x * 7 + y * 13) % 23) + ((x / 8 + y / 8) % 2) * 6);
            p.straight[size_t(y) * 64 + size_t(x)] = 0xFF000000u | (shade / 3) << 16 | (shade * 2) << 8 | shade / 2;
        }
    p.Finish(false);
}

// A picture that is clear but for a soft ring or frame: outline, logo, corners.
void MakeOverlay(Picture& p, int w, int h, uint32_t colour, int kind)
{
    p.width = w;
    p.height = h;
    p.straight.resize(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Both offsets run from -1 to 1 across the picture, so d = 1 is an ellipse touching
            // its four sides.
            const double dx = (x + 0.5 - w / 2.0) / (w / 2.0), dy = (y + 0.5 - h / 2.0) / (h / 2.0);
            const double d = std::sqrt(dx * dx + dy * dy);
            double a = 0;
            // The outline peaks at d = 0.92 and fades to nothing 1 / 25 = 0.04 to either side, so
            // it covers d from 0.88 to 0.96. Its strongest alpha is 0.35 * 255, cut to 89.
            if (kind == 0)
                a = std::max(0.0, 1.0 - std::abs(d - 0.92) * 25) * 0.35;  // faint table outline
            else if (kind == 1)
                a = d < 0.9 ? 0.8 * (((x / 10 + y / 12) % 3) != 0) : 0;  // logo lettering
            else
                a = (x < 6 || y < 6) ? 0.9 : (x + y < 30 ? 0.5 : 0);     // corner bracket
            // The alpha is joined on with OR, so colour must come with a zero top byte.
            p.straight[size_t(y) * size_t(w) + size_t(x)] = uint32_t(a * 255) << 24 | colour;
        }
    p.Finish(true);
}

void MakeCard(Picture& p, int index)
{
    p.width = kCardW;
    p.height = kCardH;
    p.straight.resize(size_t(kCardW) * kCardH);
    const double r = 6.0;
    for (int y = 0; y < kCardH; ++y)
        for (int x = 0; x < kCardW; ++x) {
            const double cx = std::clamp(x + 0.5, r, kCardW - r), cy = std::clamp(y + 0.5, r, kCardH - r);
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            // A one-pixel ramp around the whole card: in the middle of the left side x = 0 lies
            // 5.5 from the inset rectangle and gets 127, while x = 1 gets 255. The cards therefore
            // need real blending along their edges.
            const uint32_t a = d <= r - 1 ? 255 : d >= r ? 0 : uint32_t((r - d) * 255);
            const bool ink = (x > 4 && x < 14 && y > 4 && y < 22) || ((x - 35) * (x - 35) + (y - 48) * (y - 48) < 150);
            const uint32_t colour = ink ? (index % 2 ? 0xC01010u : 0x101010u) : 0xF8F8F0u;
            p.straight[size_t(y) * kCardW + size_t(x)] = a << 24 | colour;
        }
    p.Finish(true);
}

void MakeLabel(Picture& p, int index)
{
    p.width = kLabelW;
    p.height = kLabelH;
    p.straight.resize(size_t(kLabelW) * kLabelH);
    for (int y = 0; y < kLabelH; ++y)
        for (int x = 0; x < kLabelW; ++x) {
            // Glyph-like strokes: coverage in runs with soft edges.
            const int cell = x % 14, row = y - 3;
            const bool stroke = row >= 0 && row < 14 && (cell == 2 || cell == 9 || row == 6 || (row == 12 && cell < 11));
            // Columns 1, 3, 8 and 10 flank the upright strokes at 2 and 9 and reach one row beyond
            // them at both ends. The stroke test is taken first below, so a bar crossing these
            // columns stays at 255.
            const bool edge = row >= -1 && row < 15 && (cell == 1 || cell == 3 || cell == 8 || cell == 10);
            const uint32_t a = stroke ? 255 : edge ? 96 : 0;
            p.straight[size_t(y) * kLabelW + size_t(x)] = a << 24 | (index % 3 ? 0xFFFFFFu : 0xFFE040u);
        }
    p.Finish(true);
}

struct Placement {
    int cx, cy;  // centre pixel
    Picture* picture;
};

class Scene {
public:
    Scene() : paint_(presenter_), pool_(sizeof(DrawNode), 128)
    {
        MakeTile(tile_);
        MakeOverlay(outline_, 1024, 640, 0xE0F0C0, 0);
        MakeOverlay(logo_, 320, 120, 0xFFE8A0, 1);
        for (int i = 0; i < 4; ++i)
            MakeOverlay(corners_[i], 48, 48, 0xD0B060, 2);
        for (int i = 0; i < kCards; ++i)
            MakeCard(cards_[i], i);
        for (int i = 0; i < kLabels; ++i)
            MakeLabel(labels_[i], i);
        // Four hands of 13 fanned cards and 8 on the table, names and scores around them.
        for (int i = 0; i < kCards; ++i) {
            int cx, cy;
            if (i < 52) {
                // Seats 0 and 2 fan sideways, 22 pixels a card, and seats 1 and 3 downwards, 30 a
                // card, so neighbours overlap. Card 30, the one that moves, is seat 2 with k = 4:
                // along is 388 and its centre is (438, 80).
                const int seat = i / 13, k = i % 13;
                const int along = 300 + k * 22;
                cx = seat == 0 ? along + 50 : seat == 2 ? along + 50 : seat == 1 ? 90 : 1190;
                cy = seat == 0 ? 640 : seat == 2 ? 80 : 150 + k * 30;
            } else {
                cx = 480 + (i - 52) * 45;
                cy = 360;
            }
            placed_.push_back({cx, cy, &cards_[i]});
        }
        for (int i = 0; i < kLabels; ++i)
            placed_.push_back({100 + (i % 5) * 260, 40 + (i / 5) * 210, &labels_[i]});
        // handles_ runs parallel to placed_, and Render passes on the address of a handle, so
        // neither vector should grow after the constructor. The order is also the drawing order,
        // with the labels after the cards.
        for (Placement& p : placed_) {
            handles_.emplace_back();
            handles_.back().SetFrameInfo(p.picture->Info());
        }

        // The engine draws the background once into the base layer.
        paint_.SetSize(kWidth, kHeight);
        ImageFrameInfo info = tile_.Info();
        // 20 columns by 12 rows; the last row starts at 704 and reaches past the window's lower
        // edge.
        for (int y = 0; y < kHeight; y += 64)
            for (int x = 0; x < kWidth; x += 64)
                paint_.DrawImage(info, x, y, 64, 64, 0.0);
        for (const Part& part : Parts()) {
            info = part.picture->Info();
            paint_.DrawImage(info, part.x, part.y, part.picture->width, part.picture->height, 0.0);
        }

        frame_ = pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, nullptr, kWidth * 4);
        // Repeating lets a single composite call in Compose cover the window with the 64 x 64
        // tile.
        pixman_image_set_repeat(tile_.image, PIXMAN_REPEAT_NORMAL);
        // The background as one picture, for the second pixman figure.
        felt_.width = kWidth;
        felt_.height = kHeight;
        // Taken after the background has been drawn and before any repaint, so the copy holds no
        // cards or labels. The copy relies on rows of kWidth pixels with no gap between them.
        SpriteSurface base{};
        paint_.GetSurface(&base);
        felt_.straight.assign(base.pixels, base.pixels + size_t(kWidth) * kHeight);
        felt_.Finish(false);
    }
    ~Scene() { pixman_image_unref(frame_); }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    void FullRepaint() { Render({EngineRect{0, 0, kWidth, kHeight}}); }

    // One card moves 7 pixels to the side and back on the next call.
    void MoveOneCard()
    {
        // The old place is recorded before the move and the new one after it: the first must be
        // repainted to uncover what lay beneath, the second to show the card. Card 30 covers x
        // from 402 to 473 and then from 409 to 480. Flipping step_ makes it swing between the two
        // places instead of drifting away.
        std::vector<EngineRect> rects{Bounds(placed_[30])};
        placed_[30].cx += step_;
        step_ = -step_;
        rects.push_back(Bounds(placed_[30]));
        Render(rects);
    }

    void PixmanFull(bool fromParts) { Compose(nullptr, fromParts); }

    void PixmanMoveOneCard(bool fromParts)
    {
        EngineRect a = Bounds(placed_[30]);
        placed_[30].cx += step_;
        step_ = -step_;
        EngineRect b = Bounds(placed_[30]);
        pixman_box32_t boxes[2] = {{a.left, a.top, a.right, a.bottom}, {b.left, b.top, b.right, b.bottom}};
        pixman_region32_t region;
        // The region is the union of the boxes, so their overlap is composited once: for card 30
        // it spans 402 to 480 by 32 to 128, which is 78 * 96 = 7488 pixels.
        pixman_region32_init_rects(&region, boxes, 2);
        Compose(&region, fromParts);
        pixman_region32_fini(&region);
    }

    platform::MemoryPresenter& Presenter() { return presenter_; }

private:
    static EngineRect Bounds(const Placement& p)
    {
        const int w = p.picture->width, h = p.picture->height;
        // Halves are rounded up, so a card 71 wide reaches from cx - 36 to cx + 35, with right and
        // bottom exclusive. Both the dirty rectangles and pixman's drawing positions come from
        // here.
        const int left = p.cx - (w + 1) / 2, top = p.cy - (h + 1) / 2;
        return EngineRect{left, top, left + w, top + h};
    }

    void Render(const std::vector<EngineRect>& rects)
    {
        // The list is built anew for each frame, with a node for every placement even when one
        // card moves, so our time includes building it. last hands the tail back to AppendDrawNode
        // and is null for the first node.
        DrawList* list = NewDrawList(&pool_, kWidth / 2, kHeight / 2, int32_t(rects.size()));
        std::copy(rects.begin(), rects.end(), list->rectangles);
        DrawNode* last = nullptr;
        for (size_t i = 0; i < placed_.size(); ++i) {
            GeometryBlock g{};
            g.x = placed_[i].cx;
            g.y = placed_[i].cy;
            g.alpha = 1.0;
            g.width = placed_[i].picture->width;
            g.height = placed_[i].picture->height;
            g.shown = 1;
            last = AppendDrawNode(list, last, g, &handles_[i]);
        }
        paint_.RenderDrawList(list);
    }

    struct Part {
        Picture* picture;
        int x, y;
    };
    std::vector<Part> Parts()
    {
        return {{&outline_, (kWidth - 1024) / 2, (kHeight - 640) / 2},
                {&logo_, (kWidth - 320) / 2, (kHeight - 120) / 2 - 40},
                {&corners_[0], 0, 0},
                {&corners_[1], kWidth - 48, 0},
                {&corners_[2], 0, kHeight - 48},
                {&corners_[3], kWidth - 48, kHeight - 48}};
    }

    void Compose(pixman_region32_t* clip, bool fromParts)
    {
        // pixman copies the region, so the caller may free its own afterwards, but the clip stays
        // on frame_. Passing null for a full repaint removes the one left by an earlier partial
        // repaint.
        pixman_image_set_clip_region32(frame_, clip);
        if (fromParts) {
            pixman_image_composite32(PIXMAN_OP_SRC, tile_.image, nullptr, frame_, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
            for (const Part& part : Parts())
                pixman_image_composite32(PIXMAN_OP_OVER, part.picture->image, nullptr, frame_, 0, 0, 0, 0, part.x,
                                         part.y, part.picture->width, part.picture->height);
        } else {
            pixman_image_composite32(PIXMAN_OP_SRC, felt_.image, nullptr, frame_, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
        }
        // Each placement is composited in the partial case too; the clip keeps the writes inside
        // the dirty area.
        for (const Placement& p : placed_) {
            const EngineRect r = Bounds(p);
            pixman_image_composite32(PIXMAN_OP_OVER, p.picture->image, nullptr, frame_, 0, 0, 0, 0, r.left, r.top,
                                     p.picture->width, p.picture->height);
        }
    }

    Picture tile_, outline_, logo_;
    Picture corners_[4];
    Picture felt_;
    Picture cards_[kCards];
    Picture labels_[kLabels];
    std::vector<Placement> placed_;
    std::vector<ImageHandle> handles_;
    // Must stay declared before paint_, which is constructed from it and is destroyed first.
    platform::MemoryPresenter presenter_;
    GdiPaintModule paint_;
    MemoryPool pool_;
    pixman_image_t* frame_ = nullptr;
    int step_ = 7;
};

template <class F>
void Register(const char* name, Scene& scene, F run)
{
    // The scene is captured by reference and must outlive the run; main holds it until the end.
    // One iteration is one frame, so the item rate reads as frames per second.
    benchmark::RegisterBenchmark(name, [&scene, run](benchmark::State& state) {
        for (auto _ : state)
            run(scene);
        state.SetItemsProcessed(int64_t(state.iterations()));
    });
}

}  // namespace

int main(int argc, char** argv)
{
    bench::TableOptions options = bench::ReadTableOptions(argc, argv);
    const int rounds = options.rounds;
    Scene scene;
    Register("ours/full_repaint", scene, [](Scene& s) { s.FullRepaint(); });
    Register("pixman/full_repaint", scene, [](Scene& s) { s.PixmanFull(true); });
    Register("pixman/full_repaint_composed_background", scene, [](Scene& s) { s.PixmanFull(false); });
    Register("ours/one_card_moves", scene, [](Scene& s) { s.MoveOneCard(); });
    Register("pixman/one_card_moves", scene, [](Scene& s) { s.PixmanMoveOneCard(true); });
    Register("pixman/one_card_moves_composed_background", scene, [](Scene& s) { s.PixmanMoveOneCard(false); });
    if (!bench::RunRegistered(options))
        return 0;

    std::printf("\nours against pixman, interleaved, best of %d rounds (microseconds a frame; ratio = our time "
                "/ pixman's):\n", rounds);
    std::printf("%-16s %-22s %9s %9s %7s  %s\n", "frame", "pixman background", "ours", "pixman", "ratio", "goal");
    for (bool fromParts : {true, false}) {
        const char* kind = fromParts ? "from its parts" : "one composed picture";
        // Compare answers calls per second, so 1e6 / a is microseconds a frame and b / a is our
        // time over pixman's. Rates of 2000 and 1000 print as 500.0, 1000.0 and 0.50. The goal is
        // judged only against the background built from its parts.
        auto [a, b] = bench::Compare([&] { scene.FullRepaint(); }, [&] { scene.PixmanFull(fromParts); }, rounds);
        std::printf("%-16s %-22s %9.1f %9.1f %7.2f  %s\n", "full_repaint", kind, 1e6 / a, 1e6 / b, b / a,
                    fromParts ? (b / a <= 0.7 ? "<= 0.7: met" : "<= 0.7: MISSED") : "-");
    }
    for (bool fromParts : {true, false}) {
        const char* kind = fromParts ? "from its parts" : "one composed picture";
        // The two sides take turns moving the same card. Each call shifts it by 7 pixels whichever
        // side made the last move, so the dirty area keeps its size.
        auto [a, b] =
            bench::Compare([&] { scene.MoveOneCard(); }, [&] { scene.PixmanMoveOneCard(fromParts); }, rounds);
        // This goal is an absolute time, not a ratio: 200 microseconds means at least 5000
        // repaints a second.
        std::printf("%-16s %-22s %9.1f %9.1f %7.2f  %s\n", "one_card_moves", kind, 1e6 / a, 1e6 / b, b / a,
                    fromParts ? (1e6 / a <= 200 ? "<= 200 us: met" : "<= 200 us: MISSED") : "-");
    }
    return 0;
}
