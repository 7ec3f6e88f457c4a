// Glyphs from the installed fonts through FreeType; fontconfig finds the files. The faces
// the system itself names ("宋体", "黑体", "幼圆") are mapped to installed CJK fonts, any
// other name goes to fontconfig as it is, and a CJK face stands behind every face for the
// characters it lacks. Bold and italic are made
// synthetically where the face has no such style; advances are the layout's, so a glyph
// wider than its cell is narrowed to fit.

#include "platform/GlyphRasterizer.h"
#include "platform/media/SystemMedia.h"
#include "platform/TextCodec.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>

namespace platform {
namespace {

constexpr const char* kSongFamily = "AR PL UMing CN";
constexpr const char* kHeiFamily = "WenQuanYi Zen Hei";
constexpr const char* kRoundFamily = "WenQuanYi Zen Hei Sharp";

struct FaceAlias {
    const char* name; // GBK (narrow literals are GBK), compared byte for byte
    const char* family;
};

// The faces the widgets, the text boxes and their markup name, and the installed family
// that stands in for each; a style without a face name draws in the Song face.
constexpr FaceAlias kFaceAliases[] = {
    {"宋体", kSongFamily},
    {"黑体", kHeiFamily},
    {"幼圆", kRoundFamily},
    {"", kSongFamily},
};

// The first code point of a UTF-8 text; 0 when there is none.
char32_t FirstCodePoint(const std::string& utf8)
{
    if (utf8.empty()) {
        return 0;
    }
    const auto byte = [&](size_t i) { return i < utf8.size() ? static_cast<unsigned char>(utf8[i]) : 0u; };
    const unsigned lead = byte(0);
    if (lead < 0x80) {
        return lead;
    }
    if ((lead & 0xE0) == 0xC0) {
        return ((lead & 0x1F) << 6) | (byte(1) & 0x3F);
    }
    if ((lead & 0xF0) == 0xE0) {
        return ((lead & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
    }
    return ((lead & 0x07) << 18) | ((byte(1) & 0x3F) << 12) | ((byte(2) & 0x3F) << 6) | (byte(3) & 0x3F);
}

class FreeTypeGlyphRasterizer : public GlyphRasterizer {
public:
    explicit FreeTypeGlyphRasterizer(FT_Library library) : library_(library) {}

    ~FreeTypeGlyphRasterizer() override
    {
        for (auto& entry : faces_) {
            if (entry.second) {
                FT_Done_Face(entry.second);
            }
        }
        FT_Done_FreeType(library_);
    }

    bool SelectFont(const GlyphFont& font) override
    {
        font_ = font;
        auto known = families_.find(font.face);
        if (known == families_.end()) {
            known = families_.emplace(font.face, FindFace(font.face)).first;
        }
        primary_ = known->second;
        if (!fallbackSearched_) {
            fallbackSearched_ = true;
            fallback_ = FindFace(kHeiFamily);
            if (!fallback_) {
                fallback_ = FindFace(kSongFamily);
            }
        }
        return primary_ != nullptr || fallback_ != nullptr;
    }

    void DrawCharacter(std::string_view character, int cellWidth, GlyphSurface surface) override
    {
        if (!surface.pixels || font_.size <= 0 || character.empty()) {
            return;
        }
        const char32_t code = FirstCodePoint(GbkToUtf8(character));
        if (code == 0) {
            return;
        }
        FT_Face face = nullptr;
        FT_UInt index = 0;
        for (FT_Face candidate : {primary_, fallback_}) {
            if (candidate && (index = FT_Get_Char_Index(candidate, code)) != 0) {
                face = candidate;
                break;
            }
        }
        const int baseline = Baseline(face ? face : (primary_ ? primary_ : fallback_));
        if (face && code != ' ') {
            DrawOutline(face, index, cellWidth, baseline, surface);
        }
        if (font_.underline) {
            DrawUnderline(face ? face : (primary_ ? primary_ : fallback_), cellWidth, baseline, surface);
        }
    }

private:
    // The baseline within a cell of the font's size: the face's ascent share of its height.
    int Baseline(FT_Face face) const
    {
        if (!face || face->ascender - face->descender <= 0) {
            return font_.size * 7 / 8;
        }
        const double share = static_cast<double>(face->ascender) / (face->ascender - face->descender);
        return static_cast<int>(std::lround(font_.size * share));
    }

    void DrawOutline(FT_Face face, FT_UInt index, int cellWidth, int baseline, GlyphSurface surface)
    {
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(font_.size)) != 0 ||
            FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP) != 0 ||
            face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
            return;
        }
        FT_GlyphSlot slot = face->glyph;
        const bool syntheticBold = font_.weight >= 600 && !(face->style_flags & FT_STYLE_FLAG_BOLD);
        FT_Pos strength = 0;
        if (syntheticBold) {
            strength = static_cast<FT_Pos>(font_.size) * 64 * std::min(font_.weight - 400, 500) / 300 / 16;
            FT_Outline_Embolden(&slot->outline, strength);
        }
        if (font_.italic && !(face->style_flags & FT_STYLE_FLAG_ITALIC)) {
            // Shear about the baseline, as an oblique face leans.
            FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};
            FT_Outline_Transform(&slot->outline, &shear);
        }
        // Narrow a glyph that is wider than the cell the layout gives it, and move one that
        // starts left of the cell into it.
        FT_BBox box{};
        FT_Outline_Get_CBox(&slot->outline, &box);
        if (box.xMin < 0) {
            FT_Outline_Translate(&slot->outline, -box.xMin, 0);
            box.xMax -= box.xMin;
            box.xMin = 0;
        }
        const long cell = static_cast<long>(cellWidth) * 64;
        if (box.xMax > cell && cell > 0) {
            const FT_Fixed scale = static_cast<FT_Fixed>(static_cast<long long>(cell) * 0x10000 / box.xMax);
            FT_Matrix narrow{scale, 0, 0, 0x10000};
            FT_Outline_Transform(&slot->outline, &narrow);
        }
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) {
            return;
        }
        const FT_Bitmap& bitmap = slot->bitmap;
        const int left = std::max(slot->bitmap_left, 0);
        const int top = baseline - slot->bitmap_top;
        for (unsigned row = 0; row < bitmap.rows; ++row) {
            const int y = top + static_cast<int>(row);
            if (y < 0 || y >= surface.height) {
                continue;
            }
            const unsigned char* source = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
            uint32_t* target = surface.pixels + static_cast<size_t>(y) * static_cast<size_t>(surface.width);
            for (unsigned column = 0; column < bitmap.width; ++column) {
                const int x = left + static_cast<int>(column);
                if (x >= surface.width) {
                    break;
                }
                const uint32_t grey = bitmap.pixel_mode == FT_PIXEL_MODE_MONO
                                          ? ((source[column / 8] >> (7 - column % 8)) & 1u) * 255u
                                          : source[column];
                if (grey > (target[x] & 0xFF)) {
                    target[x] = grey | (grey << 8) | (grey << 16);
                }
            }
        }
    }

    void DrawUnderline(FT_Face face, int cellWidth, int baseline, GlyphSurface surface) const
    {
        int position = std::max(1, font_.size / 10);
        int thickness = std::max(1, font_.size / 16);
        if (face && face->units_per_EM > 0 && face->underline_thickness > 0) {
            position = static_cast<int>(std::lround(-static_cast<double>(face->underline_position) *
                                                    font_.size / face->units_per_EM));
            thickness =
                std::max(1, static_cast<int>(std::lround(static_cast<double>(face->underline_thickness) *
                                                         font_.size / face->units_per_EM)));
        }
        // Keep the line inside the cell's rows.
        const int first = std::clamp(baseline + position, 0, std::max(font_.size - thickness, 0));
        for (int y = first; y < first + thickness && y < surface.height; ++y) {
            uint32_t* row = surface.pixels + static_cast<size_t>(y) * static_cast<size_t>(surface.width);
            std::fill(row, row + std::clamp(cellWidth, 0, surface.width), 0x00FFFFFFu);
        }
    }

    // The face for a requested GBK name, through the alias table and fontconfig; cached
    // by file. Null when nothing is installed.
    FT_Face FindFace(const std::string& name)
    {
        std::string family = GbkToUtf8(name);
        for (const FaceAlias& alias : kFaceAliases) {
            if (name == alias.name) {
                family = alias.family;
                break;
            }
        }
        FcPattern* pattern = FcPatternCreate();
        if (!pattern) {
            return nullptr;
        }
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("zh-cn"));
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(nullptr, pattern, &result);
        FcPatternDestroy(pattern);
        if (!match) {
            return nullptr;
        }
        FcChar8* file = nullptr;
        int index = 0;
        FT_Face face = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            face = OpenFace(reinterpret_cast<const char*>(file), index);
        }
        FcPatternDestroy(match);
        return face;
    }

    FT_Face OpenFace(const std::string& file, int index)
    {
        const auto key = std::make_pair(file, index);
        auto known = faces_.find(key);
        if (known != faces_.end()) {
            return known->second;
        }
        FT_Face face = nullptr;
        if (FT_New_Face(library_, file.c_str(), index, &face) != 0) {
            face = nullptr;
        }
        faces_.emplace(key, face);
        return face;
    }

    FT_Library library_;
    std::map<std::pair<std::string, int>, FT_Face> faces_;
    std::map<std::string, FT_Face> families_;
    GlyphFont font_;
    FT_Face primary_ = nullptr;
    FT_Face fallback_ = nullptr;
    bool fallbackSearched_ = false;
};

} // namespace

std::unique_ptr<GlyphRasterizer> CreateFreeTypeGlyphRasterizer()
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0 || !FcInit()) {
        if (library) {
            FT_Done_FreeType(library);
        }
        return nullptr;
    }
    return std::make_unique<FreeTypeGlyphRasterizer>(library);
}

} // namespace platform
