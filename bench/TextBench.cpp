// A label of twelve Chinese characters at 14 pixels in "黑体" (WenQuanYi Zen Hei), drawn by
// the text renderer with the system glyph rasteriser: cold (no glyph kept, as the first
// time a label shows) and warm (drawn again: its glyphs come from the cache). Next to it,
// FreeType loading and rendering the same twelve glyphs of the same face, the work every
// cold drawing includes.
//
//   bench_text [--no-table] [--rounds=N] [benchmark options]

#include "BenchCompare.h"

#include "engine/text/TextRenderer.h"

#include <benchmark/benchmark.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 14;
// The same twelve characters as GBK bytes (the renderer's text) and as code points.
const char kLabel[] = "欢迎来到牌桌今天手气真好";
const char32_t kCodePoints[] = U"欢迎来到牌桌今天手气真好";
constexpr int kWidth = 240, kHeight = 24;

FontInfo LabelStyle()
{
    FontInfo style{};
    std::strcpy(style.faceName, "黑体");
    style.colour = 0xFFFFFF;
    style.size = kSize;
    style.weight = 400;
    style.opacity = 255;
    return style;
}

class Label {
public:
    Label() : pixels_(size_t(kWidth) * kHeight) { renderer_.SetFont(LabelStyle()); }
    bool Ready() const { return renderer_.HasSurface(); }
    void Cold()
    {
        renderer_.ClearGlyphCache();
        Draw();
    }
    void Warm() { Draw(); }

private:
    void Draw()
    {
        std::fill(pixels_.begin(), pixels_.end(), 0u);
        renderer_.SetFont(LabelStyle());
        renderer_.RenderText(pixels_.data(), kWidth, kHeight, 0, 0, kLabel);
        benchmark::DoNotOptimize(pixels_.data());
    }
    TextRenderer renderer_;
    std::vector<uint32_t> pixels_;
};

// FreeType on the face fontconfig gives for the name.
class RawFreeType {
public:
    RawFreeType()
    {
        if (FT_Init_FreeType(&library_) != 0)
            return;
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("WenQuanYi Zen Hei"));
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result;
        FcPattern* match = FcFontMatch(nullptr, pattern, &result);
        FcChar8* file = nullptr;
        int index = 0;
        if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            if (FT_New_Face(library_, reinterpret_cast<const char*>(file), index, &face_) != 0)
                face_ = nullptr;
        }
        if (match)
            FcPatternDestroy(match);
        FcPatternDestroy(pattern);
        if (face_)
            FT_Set_Pixel_Sizes(face_, 0, kSize);
    }
    ~RawFreeType()
    {
        if (face_)
            FT_Done_Face(face_);
        if (library_)
            FT_Done_FreeType(library_);
    }
    RawFreeType(const RawFreeType&) = delete;
    RawFreeType& operator=(const RawFreeType&) = delete;
    bool Ready() const { return face_ != nullptr; }

    void RenderAll()
    {
        long ink = 0;
        for (int i = 0; i < 12; ++i)
            if (FT_Load_Char(face_, FT_ULong(kCodePoints[i]), FT_LOAD_RENDER) == 0)
                ink += face_->glyph->bitmap.rows;
        benchmark::DoNotOptimize(ink);
    }

private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

}  // namespace

int main(int argc, char** argv)
{
    bench::TableOptions options = bench::ReadTableOptions(argc, argv);
    const int rounds = options.rounds;
    static_assert(sizeof kLabel == 25, "twelve GBK characters");
    Label label;
    RawFreeType raw;
    if (!label.Ready() || !raw.Ready()) {
        std::fprintf(stderr, "bench_text: no glyph rasteriser or no WenQuanYi Zen Hei face\n");
        return 1;
    }
    benchmark::RegisterBenchmark("ours/label_cold", [&](benchmark::State& s) {
        for (auto _ : s)
            label.Cold();
    });
    benchmark::RegisterBenchmark("ours/label_warm", [&](benchmark::State& s) {
        for (auto _ : s)
            label.Warm();
    });
    benchmark::RegisterBenchmark("freetype/render_12_glyphs", [&](benchmark::State& s) {
        for (auto _ : s)
            raw.RenderAll();
    });
    if (!bench::RunRegistered(options))
        return 0;

    std::printf("\nthe label against FreeType rendering its glyphs, interleaved, best of %d rounds "
                "(microseconds a label; ratio = our time / FreeType's):\n", rounds);
    std::printf("%-12s %9s %12s %7s  %s\n", "label", "ours", "freetype", "ratio", "goal");
    auto [cold, ftCold] = bench::Compare([&] { label.Cold(); }, [&] { raw.RenderAll(); }, rounds);
    std::printf("%-12s %9.2f %12.2f %7.2f  %s\n", "cold", 1e6 / cold, 1e6 / ftCold, ftCold / cold, "-");
    label.Warm();
    auto [warm, ftWarm] = bench::Compare([&] { label.Warm(); }, [&] { raw.RenderAll(); }, rounds);
    std::printf("%-12s %9.2f %12.2f %7.2f  %s\n", "warm", 1e6 / warm, 1e6 / ftWarm, ftWarm / warm,
                1e6 / warm <= 10 ? "<= 10 us: met" : "<= 10 us: MISSED");
    return 0;
}
