// Sprite blitter throughput in megapixels per second, for each loop family on a 96 x 128
// card sprite and on a full 1280 x 720 frame, next to the same operations done by pixman
// in the same run. Closes with the ratio table (ours / pixman; above 1 is faster), measured
// interleaved so that a busy machine slows both sides alike.
//
//   bench_blitter [--plain] [benchmark options]
// --plain also measures the plain loops (fast forms off); --no-table skips the table,
// --rounds=N sets its rounds (15), --only=FAMILY limits it to one family.

#include "engine/paint/SpriteBlitter.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>
#include <string>
#include <vector>

namespace {

// Draws generated sprites into a 1280 x 720 frame through DrawSprite and through pixman and
// reports the speed of both. MakeSprite builds the sprite in both pixel forms, and OursRunner and
// PixmanRunner each hold a prepared drawing that Once() repeats. Both offer Once() and Pixels(),
// so RunBenchmark and Compare can time either. main registers the families and pixman cases at two
// sizes for Google Benchmark, then walks kPairs, looks both names up in their tables and times the
// two runners in alternation.
constexpr int kFrameW = 1280;
constexpr int kFrameH = 720;

struct Size {
    const char* name;
    int w, h;     // the sprite
    int dw, dh;   // the scaled size
};
const Size kCard{"card", 96, 128, 144, 192};
const Size kFrame{"frame", 1280, 720, 1280, 720};
// Replaces kFrame where a case scales: kFrame has equal source and target sizes, while 853 x 480
// grows about 1.5 times each way to fill 1280 x 720. The shared name keeps both under one size in
// the output.
const Size kFrameScaled{"frame", 853, 480, 1280, 720};

// The kinds differ in how the corner alpha is kept: Opaque forces 255, Keyed and Indexed8 round it
// to 0 or 255, Alpha and Indexed16 keep the soft values. Indexed8 stores an index byte per pixel,
// Indexed16 an index byte and an alpha byte.
enum class Kind { Opaque, Keyed, Alpha, Indexed8, Indexed16 };

// A card-like sprite: rounded corners (soft with alpha, hard when keyed), a colour pattern.
struct Sprite {
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> palette;
    std::vector<uint32_t> premultiplied;  // the same sprite for pixman
    ImageRecord record{};
};

// Measures how far the pixel centre lies from the rectangle inset by r, which rounds the corners
// and also softens the straight edges. On the 96 x 128 card r is 12: pixel (0, 0) is 16.3 away and
// gets 0, pixel (0, 64) is 11.5 away and gets 0.5 * 255 = 127, and pixel (1, 64) at 10.5 gets 255.
uint32_t CornerAlpha(int x, int y, int w, int h)
{
    const double r = std::min(w, h) / 8.0;
    const double cx = std::clamp(double(x) + 0.5, r, w - r), cy = std::clamp(double(y) + 0.5, r, h - r);
    const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
    if (d <= r - 1.0)
        return 255;
    if (d >= r)
        return 0;
    return uint32_t((r - d) * 255);
}

Sprite MakeSprite(int w, int h, Kind kind)
{
    Sprite s;
    const bool indexed = kind == Kind::Indexed8 || kind == Kind::Indexed16;
    const size_t bpp = indexed ? (kind == Kind::Indexed16 ? 2 : 1) : 4;
    s.pixels.resize(size_t(w) * size_t(h) * bpp);
    s.premultiplied.resize(size_t(w) * size_t(h));
    for (int i = 0; i < 256; ++i) {
        s.palette.push_back(uint8_t(i));
        s.palette.push_back(uint8_t(255 - i));
        s.palette.push_back(uint8_t(i * 7));
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y) * size_t(w) + size_t(x);
            // The rounding at 128 below clears edge pixels that hold 127, so a keyed sprite is one
            // pixel smaller on each side than its soft form.
            uint32_t a = CornerAlpha(x, y, w, h);
            if (kind == Kind::Opaque)
                a = 255;
            else if (kind != Kind::Alpha && kind != Kind::Indexed16)
                a = a >= 128 ? 255 : 0;
            const uint32_t r = uint32_t(x * 255 / w), g = uint32_t(y * 255 / h), b = uint32_t((x ^ y) & 255);
            if (indexed) {
                // Index 0 is the colour key set below and is kept for clear pixels. The others
                // cycle through 1 to 255 and cannot hit it: x + y = 254 gives 255, and x + y = 255
                // wraps to 1.
                const uint8_t index = a == 0 ? 0 : uint8_t(1 + (x + y) % 255);
                s.pixels[i * bpp] = index;
                if (bpp == 2)
                    s.pixels[i * bpp + 1] = uint8_t(a);
            } else {
                const uint32_t p = a << 24 | r << 16 | g << 8 | b;
                std::memcpy(&s.pixels[i * 4], &p, 4);
            }
            // The division truncates, as in 200 * 127 / 255 = 99, so no colour channel exceeds its
            // alpha, which a premultiplied format requires.
            s.premultiplied[i] = a << 24 | (r * a / 255) << 16 | (g * a / 255) << 8 | (b * a / 255);
        }
    }
    s.record.width = uint16_t(w);
    s.record.height = uint16_t(h);
    // Moving the Sprite out keeps this pointer good, because a moved vector hands over its buffer.
    // A copied Sprite would still point into the one it came from, and resizing pixels after this
    // line would leave the pointer dangling. The same holds for the palette.
    s.record.pixels = s.pixels.data();
    s.record.byteSize = uint32_t(s.pixels.size());
    s.record.frameCount = 1;
    s.record.framesPerRow = 1;
    switch (kind) {
    case Kind::Opaque:
        break;
    case Kind::Keyed:
        s.record.flags = IMAGE_FLAG_KEY;
        break;
    case Kind::Alpha:
        s.record.flags = IMAGE_FLAG_ALPHA | IMAGE_FLAG_KEY;
        break;
    case Kind::Indexed8:
    case Kind::Indexed16:
        s.record.flags = IMAGE_FLAG_PALETTE | IMAGE_FLAG_KEY | (kind == Kind::Indexed16 ? IMAGE_FLAG_ALPHA : 0);
        s.record.palette = s.palette.data();
        s.record.paletteCount = 256;
        s.record.colourKey = 0;
        break;
    }
    return s;
}

// The back buffer: opaque, a gradient.
std::vector<uint32_t> MakeFrame()
{
    std::vector<uint32_t> px(size_t(kFrameW) * kFrameH);
    for (int y = 0; y < kFrameH; ++y)
        for (int x = 0; x < kFrameW; ++x)
            px[size_t(y) * kFrameW + size_t(x)] = 0xFF000000u | uint32_t(x & 255) << 16 | uint32_t(y & 255) << 8 | 90;
    return px;
}

// ---- our loops ----

struct Family {
    const char* name;
    Kind kind;
    double angle;
    uint32_t flags;
    double alpha;
    uint32_t matte;
    bool scaled;
};

// A name here is both part of the benchmark name and the key used by kPairs, so renaming an entry
// means changing kPairs too. The matte, invert and indexed families have no row in kPairs; they
// run as benchmarks but do not appear in the closing table.
const Family kFamilies[] = {
    {"copy_rows", Kind::Opaque, 0.0, 0, 1.0, kNoColour, false},
    {"keyed_copy", Kind::Keyed, 0.0, 0, 1.0, kNoColour, false},
    {"opaque_faded", Kind::Keyed, 0.0, 0, 0.6, kNoColour, false},
    {"opaque_matte", Kind::Keyed, 0.0, 0, 0.6, 0x80FFFFFF, false},
    {"alpha_over", Kind::Alpha, 0.0, 0, 1.0, kNoColour, false},
    {"alpha_faded", Kind::Alpha, 0.0, 0, 0.6, kNoColour, false},
    {"alpha_matte", Kind::Alpha, 0.0, 0, 1.0, 0x80FFFFFF, false},
    {"alpha_onto_opaque", Kind::Alpha, 0.0, OBJ_FLAG_ONTO_OPAQUE, 1.0, kNoColour, false},
    {"scale_nearest", Kind::Alpha, 0.0, 0, 1.0, kNoColour, true},
    {"scale_bilinear", Kind::Alpha, 0.0, OBJ_FLAG_SMOOTH_SCALE, 1.0, kNoColour, true},
    {"rotate30_alpha", Kind::Alpha, 30.0, 0, 1.0, kNoColour, false},
    {"rotate30_keyed", Kind::Keyed, 30.0, 0, 1.0, kNoColour, false},
    {"rotate30_smooth", Kind::Alpha, 30.0, OBJ_FLAG_SMOOTH_ROTATE, 1.0, kNoColour, false},
    {"invert30", Kind::Keyed, 30.0, OBJ_FLAG_INVERT, 1.0, kNoColour, false},
    {"indexed", Kind::Indexed8, 0.0, 0, 1.0, kNoColour, false},
    {"indexed_alpha", Kind::Indexed16, 0.0, 0, 1.0, kNoColour, false},
    {"indexed_rotate30", Kind::Indexed8, 30.0, 0, 1.0, kNoColour, false},
    {"indexed_alpha_smooth30", Kind::Indexed16, 30.0, OBJ_FLAG_SMOOTH_ROTATE, 1.0, kNoColour, false},
};

void SetRate(benchmark::State& state, int64_t pixels)
{
    state.counters["Mpx/s"] =
        benchmark::Counter(double(pixels) * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}

// One drawing of a family, set up once.
class OursRunner {
public:
    // Allocation and pixel generation happen here, outside the timed loops. The sprite is made at
    // its source size even for a scaled drawing; the draw record carries the target size.
    OursRunner(const Family& f, const Size& size, bool plain)
        : family_(f), size_(size), plain_(plain), sprite_(MakeSprite(size.w, size.h, f.kind)), frame_(MakeFrame())
    {
        width_ = f.scaled ? size.dw : size.w;
        height_ = f.scaled ? size.dh : size.h;
        record_ = SpriteDrawRecord{};
        record_.angle = f.angle;
        record_.centreX = kFrameW / 2;
        record_.centreY = kFrameH / 2;
        record_.width = width_;
        record_.height = height_;
        record_.flags = f.flags;
    }
    void Once()
    {
        const SpriteSurface surface{frame_.data(), kFrameW, kFrameH, 4, kNoColour};
        // The switch is not tied to this runner, so it is set on each call. That lets plain and
        // fast runners follow one another, and the fast forms are left on between drawings.
        SetSpriteFastPaths(!plain_);
        DrawSprite(surface, record_, sprite_.record, 0, 0, size_.w, size_.h, family_.alpha, family_.matte);
        SetSpriteFastPaths(true);
    }
    // Counts the drawn size, not the pixels written: a rotated sprite still counts as w x h.
    // PixmanRunner counts the same way, so the ratio of the rates equals the ratio of the speeds.
    int64_t Pixels() const { return int64_t(width_) * height_; }

private:
    Family family_;
    Size size_;
    bool plain_;
    Sprite sprite_;
    std::vector<uint32_t> frame_;
    SpriteDrawRecord record_;
    int width_ = 0, height_ = 0;
};

template <class Runner>
void RunBenchmark(benchmark::State& state, Runner& runner)
{
    for (auto _ : state) {
        runner.Once();
        benchmark::ClobberMemory();
    }
    SetRate(state, runner.Pixels());
}

// ---- pixman ----

enum class PixmanOp { Src, Over, OverFaded, Atop, ScaleNearest, ScaleBilinear, RotateNearest, RotateBilinear };

// The same operation by pixman, set up once.
class PixmanRunner {
public:
    PixmanRunner(PixmanOp op, Kind kind, const Size& size)
        : sprite_(MakeSprite(size.w, size.h, kind)), frame_(MakeFrame())
    {
        // pixman borrows both buffers instead of copying them, so the vectors must keep their
        // storage while the images live. The last argument is the row length in bytes.
        src_ = pixman_image_create_bits(PIXMAN_a8r8g8b8, size.w, size.h, sprite_.premultiplied.data(), size.w * 4);
        dst_ = pixman_image_create_bits(PIXMAN_a8r8g8b8, kFrameW, kFrameH, frame_.data(), kFrameW * 4);
        w_ = size.w;
        h_ = size.h;
        if (op == PixmanOp::Src)
            op_ = PIXMAN_OP_SRC;
        // On a destination whose alpha is 255 throughout, as MakeFrame gives, ATOP yields the same
        // colours as OVER, which makes it the counterpart of drawing onto an opaque surface.
        if (op == PixmanOp::Atop)
            op_ = PIXMAN_OP_ATOP;
        // The operator stays OVER and a solid mask scales the source: 0.6 * 65535 = 39321,
        // matching the 0.6 of the faded families.
        if (op == PixmanOp::OverFaded) {
            const pixman_color_t c{0, 0, 0, uint16_t(0.6 * 65535)};
            mask_ = pixman_image_create_solid_fill(&c);
        }
        pixman_f_transform_t ft;
        pixman_f_transform_init_identity(&ft);
        const bool scale = op == PixmanOp::ScaleNearest || op == PixmanOp::ScaleBilinear;
        const bool rotate = op == PixmanOp::RotateNearest || op == PixmanOp::RotateBilinear;
        if (scale) {
            w_ = size.dw;
            h_ = size.dh;
            // A pixman transform maps destination to source, so the factor is source over target:
            // 96 / 144 = 0.667 draws the card 1.5 times larger.
            pixman_f_transform_scale(&ft, nullptr, double(size.w) / w_, double(size.h) / h_);
        }
        int side = 0;
        if (rotate) {
            // destination square of side 2r around the centre -> source space
            const double half = std::sqrt(size.w * size.w / 4.0 + size.h * size.h / 4.0);
            // Twice the half diagonal holds the sprite at any angle. For the card that is sqrt(48
            // * 48 + 64 * 64) = 80, so side is 160; for the frame 734.3 is cut to 734, so side is
            // 1468.
            side = 2 * int(half);
            const double a = 30.0 * 3.14159 / 180.0;
            // Each call is applied after the ones before it: a destination point is first taken
            // relative to the centre of the square, then turned, then moved to the centre of the
            // sprite. Another order would turn the sprite about a different point.
            pixman_f_transform_translate(&ft, nullptr, -side / 2.0, -side / 2.0);
            pixman_f_transform_rotate(&ft, nullptr, std::cos(a), std::sin(a));
            pixman_f_transform_translate(&ft, nullptr, size.w / 2.0, size.h / 2.0);
        }
        if (scale || rotate) {
            pixman_transform_t t;
            pixman_transform_from_pixman_f_transform(&t, &ft);
            pixman_image_set_transform(src_, &t);
            const bool bilinear = op == PixmanOp::ScaleBilinear || op == PixmanOp::RotateBilinear;
            pixman_image_set_filter(src_, bilinear ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr, 0);
        }
        // A turned full frame is larger than the buffer, so the area is cut to it and the source
        // offset skips what was cut at the left and top. Side 1468 gives cw_ 1280 and sx_ (1468 -
        // 1280) / 2 = 94, ch_ 720 and sy_ 374; without the offsets the sprite would sit off
        // centre. The card fits, with cw_ 160, dx_ 560 and sx_ 0.
        cw_ = rotate ? std::min(side, kFrameW) : w_;
        ch_ = rotate ? std::min(side, kFrameH) : h_;
        dx_ = (kFrameW - cw_) / 2;
        dy_ = (kFrameH - ch_) / 2;
        sx_ = rotate ? (side - cw_) / 2 : 0;
        sy_ = rotate ? (side - ch_) / 2 : 0;
    }
    // The body runs before the members are destroyed, so the images are released while their
    // buffers still exist. mask_ is null except in the faded cases.
    ~PixmanRunner()
    {
        if (mask_)
            pixman_image_unref(mask_);
        pixman_image_unref(src_);
        pixman_image_unref(dst_);
    }
    PixmanRunner(const PixmanRunner&) = delete;
    PixmanRunner& operator=(const PixmanRunner&) = delete;
    void Once() { pixman_image_composite32(op_, src_, mask_, dst_, sx_, sy_, 0, 0, dx_, dy_, cw_, ch_); }
    int64_t Pixels() const { return int64_t(w_) * h_; }

private:
    Sprite sprite_;
    std::vector<uint32_t> frame_;
    pixman_image_t* src_ = nullptr;
    pixman_image_t* dst_ = nullptr;
    pixman_image_t* mask_ = nullptr;
    pixman_op_t op_ = PIXMAN_OP_OVER;
    int w_, h_, cw_, ch_, dx_, dy_, sx_, sy_;
};

struct PixmanCase {
    const char* name;
    PixmanOp op;
    Kind kind;
    bool scaled;
};

const PixmanCase kPixmanCases[] = {
    {"src", PixmanOp::Src, Kind::Opaque, false},
    {"over_keyed", PixmanOp::Over, Kind::Keyed, false},
    {"over_keyed_faded", PixmanOp::OverFaded, Kind::Keyed, false},
    {"over", PixmanOp::Over, Kind::Alpha, false},
    {"over_faded", PixmanOp::OverFaded, Kind::Alpha, false},
    {"atop", PixmanOp::Atop, Kind::Alpha, false},
    {"scale_nearest_over", PixmanOp::ScaleNearest, Kind::Alpha, true},
    {"scale_bilinear_over", PixmanOp::ScaleBilinear, Kind::Alpha, true},
    {"rotate30_nearest_over", PixmanOp::RotateNearest, Kind::Alpha, false},
    {"rotate30_nearest_over_keyed", PixmanOp::RotateNearest, Kind::Keyed, false},
    {"rotate30_bilinear_over", PixmanOp::RotateBilinear, Kind::Alpha, false},
};

// Our family -> the pixman operation it is compared with, and the goal ratio.
struct Pair {
    const char* ours;
    const char* pixman;
    // The lowest ours / pixman rate that counts as met; 1.0 / 1.5 lets a rotation take up to 1.5
    // times as long as pixman.
    double goal;
};
// Both names of a row must stand for the same Kind and the same scaling: main chooses the Size
// from our family alone and uses it for both runners.
const Pair kPairs[] = {
    {"copy_rows", "src", 1.0},
    {"keyed_copy", "over_keyed", 1.0},
    {"opaque_faded", "over_keyed_faded", 1.0},
    {"alpha_over", "over", 1.0},
    {"alpha_faded", "over_faded", 1.0},
    {"alpha_onto_opaque", "atop", 1.0},
    {"scale_nearest", "scale_nearest_over", 1.0},
    {"scale_bilinear", "scale_bilinear_over", 1.0},
    {"rotate30_alpha", "rotate30_nearest_over", 1.0 / 1.5},
    {"rotate30_keyed", "rotate30_nearest_over_keyed", 1.0 / 1.5},
    {"rotate30_smooth", "rotate30_bilinear_over", 1.0 / 1.5},
};

// Ours against pixman, interleaved: rounds of a few milliseconds each, alternately, and
// the best round of each side (the machine may be shared). Answers the two rates in Mpx/s.
template <class A, class B>
std::pair<double, double> Compare(A& ours, B& theirs, int rounds)
{
    using Clock = std::chrono::steady_clock;
    // The drawing comes before the time check, so one that takes longer than 4 ms still counts
    // once, and the rate uses the time that really passed. 1000 drawings of the card in exactly 4
    // ms give 12288 * 1000 / 0.004 / 1e6 = 3072 Mpx/s.
    auto rate = [](auto& runner) {
        int n = 0;
        const auto start = Clock::now();
        auto now = start;
        do {
            runner.Once();
            ++n;
            now = Clock::now();
        } while (now - start < std::chrono::milliseconds(4));
        const double seconds = std::chrono::duration<double>(now - start).count();
        return double(runner.Pixels()) * n / seconds / 1e6;
    };
    double bestA = 0, bestB = 0;
    // main passes at least one round, so both bests end above zero and their ratio can be taken.
    for (int r = 0; r < rounds; ++r) {
        bestA = std::max(bestA, rate(ours));
        bestB = std::max(bestB, rate(theirs));
    }
    return {bestA, bestB};
}

// A name that is not in the table ends the program, so a misspelt entry in kPairs shows only when
// the closing table reaches that row.
const Family& FamilyNamed(const char* name)
{
    for (const Family& f : kFamilies)
        if (std::strcmp(f.name, name) == 0)
            return f;
    std::abort();
}

const PixmanCase& PixmanNamed(const char* name)
{
    for (const PixmanCase& p : kPixmanCases)
        if (std::strcmp(p.name, name) == 0)
            return p;
    std::abort();
}

}  // namespace

int main(int argc, char** argv)
{
    bool plain = false, table = true;
    int rounds = 15;
    std::string only;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--plain") == 0)
            plain = true;
        else if (std::strncmp(argv[i], "--rounds=", 9) == 0)
            rounds = std::max(1, std::atoi(argv[i] + 9));
        else if (std::strncmp(argv[i], "--only=", 7) == 0)
            only = argv[i] + 7;
        else if (std::strcmp(argv[i], "--no-table") == 0)
            table = false;
        else
            args.push_back(argv[i]);
    }
    int n = int(args.size());
    for (const Size& size : {kCard, kFrame}) {
        for (const Family& f : kFamilies) {
            const Size s = (f.scaled && size.w == kFrame.w) ? kFrameScaled : size;
            // The lambda holds copies of f and s because it runs after this loop has ended.
            // Building the runner inside it means that sprites and frames exist only while their
            // own case runs.
            benchmark::RegisterBenchmark((std::string("ours/") + size.name + "/" + f.name).c_str(),
                                         [f, s](benchmark::State& st) {
                                             OursRunner runner(f, s, false);
                                             RunBenchmark(st, runner);
                                         });
            if (plain)
                benchmark::RegisterBenchmark((std::string("plain/") + size.name + "/" + f.name).c_str(),
                                             [f, s](benchmark::State& st) {
                                                 OursRunner runner(f, s, true);
                                                 RunBenchmark(st, runner);
                                             });
        }
        for (const PixmanCase& p : kPixmanCases) {
            const Size s = (p.scaled && size.w == kFrame.w) ? kFrameScaled : size;
            benchmark::RegisterBenchmark((std::string("pixman/") + size.name + "/" + p.name).c_str(),
                                         [p, s](benchmark::State& st) {
                                             PixmanRunner runner(p.op, p.kind, s);
                                             RunBenchmark(st, runner);
                                         });
        }
    }
    benchmark::Initialize(&n, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!table)
        return 0;

    // Each pair measured again, interleaved (--rounds=N, --only=family).
    std::printf("\nours against pixman, interleaved, best of %d rounds (Mpx/s):\n", rounds);
    std::printf("%-6s %-18s %-28s %9s %9s %6s %6s\n", "size", "ours", "pixman", "ours", "pixman", "ratio", "goal");
    for (const Size& size : {kCard, kFrame}) {
        for (const Pair& pair : kPairs) {
            // The whole name must match here; a part of one selects no row.
            if (!only.empty() && only != pair.ours)
                continue;
            const Family& f = FamilyNamed(pair.ours);
            const PixmanCase& p = PixmanNamed(pair.pixman);
            const Size s = (f.scaled && size.w == kFrame.w) ? kFrameScaled : size;
            OursRunner ours(f, s, false);
            PixmanRunner theirs(p.op, p.kind, s);
            const auto [a, b] = Compare(ours, theirs, rounds);
            // A missed goal changes only the printed word; the exit code stays 0.
            std::printf("%-6s %-18s %-28s %9.1f %9.1f %6.2f %6s\n", size.name, pair.ours, pair.pixman, a, b, a / b,
                        a / b >= pair.goal ? "met" : "MISSED");
        }
    }
    return 0;
}
