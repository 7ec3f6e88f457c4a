/*
 * Lays out GBK text with inline tags and blends its glyphs into the caller's pixels. RenderText
 * walks the bytes: a tag goes to ParseTag, which changes the current style, and a character goes
 * to DrawGlyph, which moves the pen and, in the drawing pass, blends the cell it gets from
 * GlyphPixels. NewLine switches between a line's two passes and steps to the next line. The
 * methods share the style and layout members, so a shared renderer has to stay locked from setting
 * the font until the results are read.
 */
#include "engine/text/TextRenderer.h"

#include "engine/core/EngineLog.h"
#include "engine/core/EngineText.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <string>

namespace {

// Kept glyph pixels beyond this many bytes are all let go before the next one is kept.
constexpr size_t kMaxGlyphBytes = size_t{16} << 20;

bool IsLeadByte(unsigned char c)
{
    return c > 0x80;
}

// The text up to the first ':' or the end, leading spaces skipped.
std::string ReadTagHead(const char* tag)
{
    while (*tag == ' ') {
        ++tag;
    }
    const char* end = std::strchr(tag, ':');
    return end ? std::string(tag, end) : std::string(tag);
}

// Leading spaces and ';' skipped; the key ends before '=', before ';' once it has a
// byte, or at the end. Answers the position after the key.
const char* ReadTagKey(const char* at, std::string& key)
{
    while (*at == ' ' || *at == ';') {
        ++at;
    }
    const char* start = at;
    while (*at != '\0' && *at != '=' && *at != ';') {
        ++at;
    }
    key.assign(start, at);
    return at;
}

// Leading spaces and '=' skipped; the value ends before ';' or at the end.
const char* ReadTagValue(const char* at, std::string& value)
{
    while (*at == ' ' || *at == '=') {
        ++at;
    }
    const char* start = at;
    while (*at != '\0' && *at != ';') {
        ++at;
    }
    value.assign(start, at);
    return at;
}

// Copies a face name into the record's field, cut before a two-byte character that
// would not fit whole.
void CopyFace(char (&field)[32], const char* face)
{
    size_t length = 0;
    const size_t limit = sizeof(field) - 1;
    while (face[length] != '\0') {
        const size_t step =
            static_cast<unsigned char>(face[length]) >= 0x80 && face[length + 1] != '\0' ? 2 : 1;
        // At most 31 bytes are kept, leaving room for the NUL: after fifteen two-byte characters,
        // 30 bytes, a sixteenth would need 32 and is dropped whole.
        if (length + step > limit) {
            break;
        }
        length += step;
    }
    std::memmove(field, face, length);
    std::memset(field + length, 0, sizeof(field) - length);
}

} // namespace

TextRenderer::TextRenderer() : TextRenderer(platform::CreateSystemGlyphRasterizer())
{
}

TextRenderer::TextRenderer(std::unique_ptr<platform::GlyphRasterizer> rasterizer)
    : rasterizer_(std::move(rasterizer))
{
    Create();
}

TextRenderer::~TextRenderer()
{
    Destroy();
}

// Destroy drops the old surface and the cached glyphs before a zeroed surface is made. A failure
// is logged and shown, yet the object can still lay out text, since layout does not depend on
// HasSurface.
void TextRenderer::Create()
{
    style_ = FontInfo{};
    Destroy();
    if (rasterizer_) {
        surface_.assign(static_cast<size_t>(kSurfaceWidth) * kSurfaceHeight, 0);
    }
    if (!HasSurface()) {
        WriteEngineLog("%s", "字体创建错误，m_hBitmap==NULL||m_data==NULL");
        ShowLastErrorBox("字体创建");
    }
    SetColour(kDefaultColour);
    style_.charSpacing = 0;
    style_.rowSpacing = 0;
    lineStartStyle_ = FontInfo{};
}

void TextRenderer::ClearGlyphCache()
{
    glyphs_.clear();
    glyphBytes_ = 0;
}

void TextRenderer::Destroy()
{
    // Forces the next SelectFont through to the rasteriser even when the font is unchanged.
    fontMade_ = false;
    ClearGlyphCache();
    surface_.clear();
    surface_.shrink_to_fit();
}

void TextRenderer::SelectFont(int size, int weight, const char* face, uint32_t italic, uint32_t underline)
{
    if (fontMade_ && size == style_.size && weight == style_.weight && italic == style_.italic &&
        underline == style_.underline && std::strncmp(face, style_.faceName, sizeof(style_.faceName)) == 0) {
        return;
    }
    // Sizes below zero would run the pen backwards.
    size = std::clamp(size, 0, kMaxFontSize);
    std::string faceCopy(face, strnlen(face, sizeof(style_.faceName)));
    style_.size = size;
    style_.fullAdvance = size;
    style_.weight = weight;
    style_.italic = italic;
    style_.underline = underline;
    CopyFace(style_.faceName, faceCopy.c_str());
    if (rasterizer_) {
        platform::GlyphFont font;
        font.face = style_.faceName;
        font.size = size;
        font.weight = weight;
        font.italic = italic != 0;
        font.underline = underline != 0;
        rasterizer_->SelectFont(font);
        rasterFont_ = font;
    }
    fontMade_ = true;
    UpdateAdvances();
}

// The low byte is red, whereas the target pixels have blue lowest: 0x00FF8000 gives blue 255,
// green 128, red 0.
void TextRenderer::SetColour(uint32_t colour)
{
    style_.colour = colour;
    blue_ = static_cast<uint8_t>(colour >> 16);
    green_ = static_cast<uint8_t>(colour >> 8);
    red_ = static_cast<uint8_t>(colour);
}

// Passing zeros also switches italic and underline off; the bold and fontname tags do the same.
void TextRenderer::SetSize(int size)
{
    SelectFont(size, style_.weight, style_.faceName, 0, 0);
}

void TextRenderer::UpdateAdvances()
{
    style_.fullAdvance = style_.size;
    halfAdvance_ = (style_.size + 1) / 2;
}

void TextRenderer::SetFont(const FontInfo& info)
{
    char face[sizeof(info.faceName) + 1] = {};
    std::memcpy(face, info.faceName, sizeof(info.faceName));
    // SelectFont compares with the old style_, so it has to run before the record is copied over
    // it. The other way round it would see no change and leave the rasteriser on the old font.
    SelectFont(info.size, info.weight, face, info.italic, info.underline);
    SetColour(info.colour);
    style_ = info;
    style_.faceName[sizeof(style_.faceName) - 1] = '\0';
}

void TextRenderer::GetFont(FontInfo& info) const
{
    info = style_;
}

void TextRenderer::Lock()
{
    const std::thread::id me = std::this_thread::get_id();
    // This test needs no semaphore, because a thread's id is stored in holder_ by that thread
    // alone.
    if (holder_.load() == me) {
        WriteEngineLog("%s", "TextRenderer::Lock: the renderer is already locked by this thread");
        assert(!"TextRenderer::Lock nested on the thread that holds the renderer");
        ++nested_;
        return;
    }
    semaphore_.acquire();
    holder_.store(me);
}

void TextRenderer::Unlock()
{
    // Not locked, or held by another thread: nothing to release here.
    if (holder_.load() != std::this_thread::get_id())
        return;
    if (nested_ > 0) {
        --nested_;
        return;
    }
    // Cleared before the release: once the semaphore is free another thread may store its id,
    // which a late clear would wipe out.
    holder_.store(std::thread::id{});
    semaphore_.release();
}

void TextRenderer::DrawGlyph(int penX, int topY, const char* character, int byteCount)
{
    const int advance = byteCount == 1 ? halfAdvance_ : style_.fullAdvance;
    const int size = style_.size;
    // The measuring pass grows the line to its largest size here. RewindLine keeps that height, so
    // the drawing pass starts with the final lineBottom_.
    if (size > lineHeight_) {
        lineHeight_ = size;
        lineBottom_ = lineTop_ + lineHeight_;
    }
    const bool space = byteCount == 1 && character[0] == ' ';
    if (drawingPass_ && !(space && style_.underline == 0) && target_ && HasSurface()) {
        // The glyph may reach below its cell (descenders, italics) but no further than twice
        // its size; only those rows are handed out and cleared again.
        const int rows = std::min(size, kSurfaceHeight);
        const int columns = std::min(advance, kSurfaceWidth);
        const std::vector<uint32_t>& glyph =
            GlyphPixels(std::string_view(character, static_cast<size_t>(byteCount)), advance, rows, columns);
        const uint32_t opacity = style_.opacity;
        for (int i = 0; i < rows; ++i) {
            const int ty = topY + i;
            if (ty < 0 || ty >= targetHeight_) {
                continue;
            }
            const uint32_t* source = glyph.data() + static_cast<size_t>(i) * static_cast<size_t>(columns);
            uint32_t* row = target_ + static_cast<size_t>(ty) * static_cast<size_t>(targetWidth_);
            for (int j = 0; j < columns; ++j) {
                const int tx = penX + j;
                if (tx < 0 || tx >= targetWidth_ || source[j] == 0) {
                    continue;
                }
                // Bits 16 to 23 of the glyph pixel serve as coverage; opacity 128 turns 255 into
                // 255 * 128 / 256 = 127.
                uint32_t coverage = (source[j] >> 16) & 0xFF;
                if (opacity != 255) {
                    coverage = coverage * opacity / 256;
                }
                const uint32_t old = row[tx];
                const uint32_t oldAlpha = old >> 24;
                uint32_t b = blue_;
                uint32_t g = green_;
                uint32_t r = red_;
                uint32_t a = coverage;
                // A pixel with zero alpha takes the text colour unblended, with coverage as its
                // alpha. Otherwise the colours are mixed with weights that add up to 255, which
                // keeps the shifted sum within a byte: 255 over 100 at coverage 128 gives (255 *
                // 128 + 100 * 127) >> 8 = 177.
                if (oldAlpha != 0) {
                    const uint32_t rest = 255 - coverage;
                    b = (b * coverage + (old & 0xFF) * rest) >> 8;
                    g = (g * coverage + ((old >> 8) & 0xFF) * rest) >> 8;
                    r = (r * coverage + ((old >> 16) & 0xFF) * rest) >> 8;
                    a = std::max(oldAlpha, coverage);
                }
                row[tx] = (a << 24) | (r << 16) | (g << 8) | b;
            }
        }
    }
    penX_ += advance;
}

// Looks the cell up by font, advance and character, or has the rasteriser draw it on the shared
// surface and copies the cell out. The reference holds until the next call, which may clear the
// cache or overwrite unkept_, so DrawGlyph uses it at once.
const std::vector<uint32_t>& TextRenderer::GlyphPixels(std::string_view character, int advance, int rows,
                                                       int columns)
{
    const bool keep = rasterizer_->AllowsGlyphCache();
    std::string key;
    if (keep) {
        key = rasterFont_.face;
        key.push_back('\0');
        const int numbers[] = {rasterFont_.size, rasterFont_.weight, rasterFont_.italic ? 1 : 0,
                               rasterFont_.underline ? 1 : 0, advance};
        key.append(reinterpret_cast<const char*>(numbers), sizeof numbers);
        key.append(character);
        auto found = glyphs_.find(key);
        if (found != glyphs_.end())
            return found->second;
    }

    // The glyph may reach below its cell (descenders, italics) but no further than twice
    // its size; only those rows are handed out and cleared again.
    const int surfaceRows = std::clamp(2 * style_.size, 1, kSurfaceHeight);
    platform::GlyphSurface surface{surface_.data(), kSurfaceWidth, surfaceRows};
    rasterizer_->DrawCharacter(character, advance, surface);
    ++rasterised_;
    std::vector<uint32_t> pixels(static_cast<size_t>(std::max(rows, 0)) * static_cast<size_t>(std::max(columns, 0)));
    for (int i = 0; i < rows; ++i)
        std::copy_n(surface_.data() + static_cast<size_t>(i) * kSurfaceWidth, columns,
                    pixels.data() + static_cast<size_t>(i) * static_cast<size_t>(columns));
    // Leaves the surface zeroed for the next character, including rows the glyph reached below its
    // cell.
    std::fill(surface_.begin(), surface_.begin() + static_cast<ptrdiff_t>(surfaceRows) * kSurfaceWidth, 0u);
    if (!keep) {
        unkept_ = std::move(pixels);
        return unkept_;
    }
    if (glyphBytes_ + pixels.size() * 4 > kMaxGlyphBytes) {
        glyphs_.clear();
        glyphBytes_ = 0;
    }
    glyphBytes_ += pixels.size() * 4;
    return glyphs_.emplace(std::move(key), std::move(pixels)).first->second;
}

// Ends a line in one of three ways. With measureOnly_ set it opens the next line at once. After a
// measuring pass it turns drawing on and rewinds. After a drawing pass it opens the next line,
// back in the measuring pass.
void TextRenderer::NewLine()
{
    if (measureOnly_) {
        lineTop_ += lineHeight_ + style_.rowSpacing;
        penX_ = style_.leftMargin;
        lineStartX_ = penX_;
        lineHeight_ = 1;
        lineBottom_ = lineTop_ + 1;
        lineStartPosition_ = position_;
        lineStartStyle_ = style_;
        drawingPass_ = false;
    } else if (!drawingPass_) {
        drawingPass_ = true;
        RewindLine();
    } else {
        // A drawn line that took nothing (its start fits no character) is laid out the same
        // way again from the same byte: the text ends instead.
        if (position_ == lastBreakPosition_) {
            stalled_ = true;
            return;
        }
        lastBreakPosition_ = position_;
        lineTop_ += lineHeight_ + style_.rowSpacing;
        penX_ = style_.leftMargin;
        lineStartX_ = penX_;
        lineHeight_ = style_.size;
        lineBottom_ = lineTop_ + lineHeight_;
        lineStartPosition_ = position_;
        lineStartStyle_ = style_;
        drawingPass_ = false;
    }
}

// Tags in the line are parsed again on the second pass, so the style goes back to that of the
// line's start; otherwise text ahead of a tag would be drawn in the tag's style. lineHeight_ and
// lineBottom_ stay as measured.
void TextRenderer::RewindLine()
{
    position_ = lineStartPosition_;
    penX_ = lineStartX_;
    SetFont(lineStartStyle_);
}

// Gives back the style the text began with, except that colour tags may have replaced the saved
// colour. A text that runs to its end skips this and leaves its tags' changes in force.
void TextRenderer::EndTextEarly()
{
    SetFont(textStartStyle_);
}

void TextRenderer::RenderText(uint32_t* target, int width, int height, int x, int y, std::string_view text)
{
    if (style_.size >= kMaxFontSize) {
        widest_ = 0;
        lineBottom_ = y;
        finalBottom_ = y;
        return;
    }
    target_ = target;
    targetWidth_ = width;
    targetHeight_ = height;
    position_ = 0;
    widest_ = 0;
    finalBottom_ = 0;
    penX_ = x;
    lineTop_ = y;
    textStartStyle_ = style_;
    UpdateAdvances();
    if (style_.leftMargin > 0 && x < style_.leftMargin) {
        penX_ = style_.leftMargin;
    }
    lineStartX_ = penX_;
    lineHeight_ = 1;
    lineBottom_ = lineTop_ + 1;
    lineStartPosition_ = 0;
    drawingPass_ = false;
    lineStartStyle_ = style_;
    lastBreakPosition_ = SIZE_MAX;
    stalled_ = false;

    const size_t length = text.size();
    const char* bytes = text.data();
    bool endedEarly = false;
    while (position_ < length && !endedEarly && !stalled_) {
        const unsigned char c = static_cast<unsigned char>(bytes[position_]);
        if (c == '\n') {
            // In the measuring pass NewLine's rewind undoes this step, and the newline is met
            // again when the line is drawn.
            ++position_;
            NewLine();
            continue;
        }
        if (c == '<') {
            // Leaves room for 255 bytes and the closing '>'. With no '>' in reach, nothing between
            // the brackets, or a tag that ParseTag rejects, the '<' is drawn as a plain character.
            const size_t limit = std::min(length, position_ + 1 + kMaxTagLength + 1);
            size_t close = position_ + 1;
            while (close < limit && bytes[close] != '>') {
                ++close;
            }
            if (close < limit && close > position_ + 1 &&
                ParseTag(bytes + position_ + 1, static_cast<int>(close - position_ - 1)) != 0) {
                position_ = close + 1;
                // A break tag puts the pen at the right edge, which ends the line here. The second
                // case is a tag that closes the text: without NewLine the last line would be
                // measured but not drawn.
                if (penX_ >= targetWidth_ - style_.rightMargin ||
                    (!measureOnly_ && !drawingPass_ && position_ >= length)) {
                    NewLine();
                }
                continue;
            }
        }
        // A lead byte with nothing after it is drawn as a one-byte character.
        const int byteCount = IsLeadByte(c) && position_ + 1 < length ? 2 : 1;
        const int advance = byteCount == 2 ? style_.fullAdvance : halfAdvance_;
        const int spacing = byteCount * style_.charSpacing;
        // With size 16, no spacing, width 100 and right margin 4 the limit is 96: a two-byte
        // character fits at pen 80 but not at 81.
        if (penX_ + advance + spacing > targetWidth_ - style_.rightMargin) {
            // A character that does not fit at the start of a line never fits on the next.
            const bool neverFits = penX_ == lineStartX_ && style_.leftMargin >= penX_;
            // The last condition asks whether a line below would end past the target: top 0,
            // height 16, row spacing 2 and size 16 need 34 rows. It waits for the drawing pass,
            // when the current line is drawn up to here.
            if (style_.wrap == 0 || neverFits ||
                (drawingPass_ && lineTop_ + style_.size + lineHeight_ + style_.rowSpacing > targetHeight_)) {
                endedEarly = true;
                break;
            }
            // The character is not consumed: after a measuring pass the line runs again from its
            // start, after a drawing pass this character opens the next line.
            NewLine();
            if (penX_ + advance > targetWidth_) {
                endedEarly = true;
            }
            continue;
        }
        if (penX_ != lineStartX_) {
            penX_ += spacing;
        }
        DrawGlyph(penX_, lineBottom_ - style_.size, bytes + position_, byteCount);
        position_ += static_cast<size_t>(byteCount);
        widest_ = std::max(widest_, penX_ + style_.rightMargin);
        // The text ran out in the measuring pass; the rewind gets its last line drawn.
        if (!measureOnly_ && !drawingPass_ && position_ >= length) {
            NewLine();
        }
    }
    finalBottom_ = lineBottom_;
    if (endedEarly || stalled_) {
        EndTextEarly();
    }
    target_ = nullptr;
}

// Both results count from 0, not from x and y: three one-byte characters of size 16 from x 10,
// without spacing or margins, give a width of 10 + 3 * 8 = 34.
void TextRenderer::MeasureText(int x, int y, std::string_view text, int& width, int& height)
{
    measureOnly_ = true;
    RenderText(nullptr, 9999999, 999999, x, y, text);
    finalBottom_ = lineBottom_;
    measureOnly_ = false;
    width = widest_;
    height = finalBottom_;
}

// With measureOnly_ set the drawing pass is not entered, so the height limit, which is tested
// there, does not end the text.
int TextRenderer::MeasureHeight(int width, std::string_view text)
{
    measureOnly_ = true;
    RenderText(nullptr, width, 999999, 0, 0, text);
    finalBottom_ = lineBottom_;
    measureOnly_ = false;
    return lineBottom_;
}

// Answers 0 when the first key is unknown, and RenderText then draws the tag as text. Once an
// attribute has applied, an unknown key just ends the parsing with 1, as the empty key after the
// ';' of "size=20;" does.
int TextRenderer::ParseTag(const char* tag, int length)
{
    if (tag == nullptr || length <= 0 || length > kMaxTagLength) {
        return 0;
    }
    char buffer[kMaxTagLength + 1] = {};
    std::memcpy(buffer, tag, static_cast<size_t>(length));
    LowerCaseAscii(buffer);

    const std::string head = ReadTagHead(buffer);
    if (head == "script" || head == "//") {
        return 1;
    }
    int applied = 0;
    std::string key;
    std::string value;
    const char* at = buffer;
    for (;;) {
        at = ReadTagKey(at, key);
        if (*at == '\0' && !ApplyTagAttribute(key.c_str(), "")) {
            return applied;
        }
        at = ReadTagValue(at, value);
        if (!ApplyTagAttribute(key.c_str(), value.c_str())) {
            return applied;
        }
        applied = 1;
        if (*at == '\0') {
            return applied;
        }
    }
}

// A colour tag saves the colour it replaces, so "/color" goes back one step: after red and then
// green it gives red, and a second one gives red again. The closing tags for size, face, weight,
// spacing and margins return to the value at the text's start.
bool TextRenderer::ApplyTagAttribute(const char* keyText, const char* valueText)
{
    const std::string_view key(keyText);
    const std::string_view value(valueText);
    FontInfo& saved = textStartStyle_;
    if (key == "color" || key == "c") {
        saved.colour = style_.colour;
        SetColour(static_cast<uint32_t>(TextToInt(value)));
    } else if (key == "rgb") {
        std::vector<std::string> parts;
        // Any other number of parts is treated like an unknown key. 255,128,0 becomes 255 + 256 *
        // 128 = 33023; the masks keep the low byte of larger numbers.
        if (SplitCommaList(value, parts) != 3) {
            return false;
        }
        const uint32_t r = static_cast<uint32_t>(TextToInt(parts[0])) & 0xFF;
        const uint32_t g = static_cast<uint32_t>(TextToInt(parts[1])) & 0xFF;
        const uint32_t b = static_cast<uint32_t>(TextToInt(parts[2])) & 0xFF;
        saved.colour = style_.colour;
        SetColour(r + 256 * g + 65536 * b);
    } else if (key == "/color") {
        SetColour(saved.colour);
    } else if (key == "size") {
        SetSize(TextToInt(value));
    } else if (key == "/size") {
        SetSize(saved.size);
    } else if (key == "fontname") {
        const std::string face = GetQuotedText(value);
        SelectFont(style_.size, style_.weight, face.c_str(), 0, 0);
    } else if (key == "/fontname") {
        const std::string face(saved.faceName, strnlen(saved.faceName, sizeof(saved.faceName)));
        SelectFont(style_.size, style_.weight, face.c_str(), 0, 0);
    } else if (key == "bold") {
        SelectFont(style_.size, value.empty() ? 700 : TextToInt(value), style_.faceName, 0, 0);
    } else if (key == "/bold") {
        SelectFont(style_.size, saved.weight, style_.faceName, 0, 0);
    } else if (key == "underline" || key == "/underline") {
        SelectFont(style_.size, style_.weight, style_.faceName, style_.italic, key == "underline" ? 1 : 0);
    } else if (key == "italic" || key == "/italic") {
        SelectFont(style_.size, style_.weight, style_.faceName, key == "italic" ? 1 : 0, style_.underline);
    } else if (key == "rowspace") {
        style_.rowSpacing = TextToInt(value);
    } else if (key == "/rowspace") {
        style_.rowSpacing = saved.rowSpacing;
    } else if (key == "pitch") {
        style_.charSpacing = TextToInt(value);
    } else if (key == "/pitch") {
        style_.charSpacing = saved.charSpacing;
    } else if (key == "rightmargin") {
        style_.rightMargin = TextToInt(value);
    } else if (key == "/rightmargin") {
        style_.rightMargin = saved.rightMargin;
    } else if (key == "leftmargin") {
        style_.leftMargin = TextToInt(value);
        // The pen does not move yet. RewindLine takes it from lineStartX_, so the drawing pass
        // starts the current line at the new margin when that lies further right.
        lineStartX_ = std::max(lineStartX_, style_.leftMargin);
    } else if (key == "/leftmargin") {
        style_.leftMargin = saved.leftMargin;
    } else if (key == "break") {
        penX_ = targetWidth_ - style_.rightMargin;
    } else {
        return false;
    }
    return true;
}
