/*
 * Draws the picture sheet for a resource entry: frames of equal size, stacked from top to bottom.
 * DrawEntry makes the sheet from the entry's size and frame count and hands it to the drawer for
 * its kind of art. The drawers paint on a canvas of frame size and paste it at frame number times
 * height, and text goes through the shared Captions object. Some drawers take the number of frames
 * from the entry, while others paint a fixed set (buttons 4, card faces and corners 54, sliders 3,
 * checks 2) or one per glyph, so the entry's frame count has to agree with them. Shape colours
 * carry alpha in the top byte; caption colours are passed without it.
 */
#include "tools/resgen/Art.h"

#include "rules/CardModel.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace resgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Replaces whatever alpha the colour has, so entries can give plain RGB values.
uint32_t Opaque(uint32_t rgb)
{
    return 0xFF000000u | (rgb & 0x00FFFFFF);
}

// The colour moved toward white (amount > 0) or black (amount < 0), 0..255.
uint32_t Shade(uint32_t rgb, int amount)
{
    uint32_t out = rgb & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const int c = int((rgb >> shift) & 0xFF);
        // Moves each channel by a share of the distance left: 100 with amount 60 becomes 100 + 155
        // * 60 / 255 = 136, and with amount -50 it becomes 100 - 19 = 81. The clamp only matters
        // for amounts beyond 255 either way.
        const int v = amount >= 0 ? c + (255 - c) * amount / 255 : c + c * amount / 255;
        out |= uint32_t(std::clamp(v, 0, 255)) << shift;
    }
    return out;
}

// The weights add up to 256, so the shift by 8 divides by their sum: white stays 255 and pure red
// becomes 76. Alpha is kept.
uint32_t Grey(uint32_t rgb)
{
    const uint32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    const uint32_t y = (r * 77 + g * 150 + b * 29) >> 8;
    return (rgb & 0xFF000000u) | y << 16 | y << 8 | y;
}

// Picks a text size that fits both the height and the width, taking two bytes as one character and
// an odd last byte as one more. A box of 80 by 30 with 4 bytes gives min(18, 36) = 18; with 16
// bytes it gives min(18, 9) = 9. At least one character is assumed, so an empty caption does not
// divide by zero.
int CaptionSize(int w, int h, std::string_view text)
{
    const int characters = std::max<int>(1, int(text.size()) / 2 + int(text.size()) % 2);
    return std::clamp(std::min(h * 3 / 5, w * 9 / 10 / characters), 8, 48);
}

// Paints four states from one colour: plain, lighter, darker and moved down, and grey with a
// dimmer caption.
void DrawButton(Canvas& sheet, const Entry& e, Captions& captions)
{
    for (int f = 0; f < 4; ++f) {
        Canvas frame(e.width, e.height);
        uint32_t base = Opaque(e.colour);
        int shift = 0;
        if (f == 1)
            base = Shade(base, 60);
        else if (f == 2) {
            base = Shade(base, -50);
            // The box and the caption both start one pixel lower, and the box loses that pixel in
            // height so that its bottom edge stays inside the frame.
            shift = 1;
        } else if (f == 3)
            base = Grey(base);
        const int r = std::max(2, std::min(e.width, e.height) / 5);
        frame.RoundBox(0, shift, e.width, e.height - shift, r, Shade(base, 40), Shade(base, -30), Shade(base, -80));
        captions.Draw(frame, 0, shift, e.width, e.height - shift, e.caption, f == 3 ? 0xD0D0D0 : 0xFFFFFF,
                      CaptionSize(e.width, e.height, e.caption), true);
        sheet.Paste(frame, 0, f * e.height);
    }
}

void DrawDigits(Canvas& sheet, const Entry& e, Captions& captions)
{
    // The glyph list, not the entry's frame count, decides how many frames are painted.
    for (size_t f = 0; f < e.glyphs.size(); ++f) {
        Canvas frame(e.width, e.height);
        captions.Draw(frame, 0, 0, e.width, e.height, e.glyphs[f], e.colour, std::max(8, e.height - 2), true);
        sheet.Paste(frame, 0, int(f) * e.height);
    }
}

// The suit symbol as polygons: 0 diamond, 1 club, 2 heart, 3 spade.
void DrawSuit(Canvas& c, int suit, double cx, double cy, double s, uint32_t colour)
{
    // The size s is roughly half the symbol's height, measured from the centre (cx, cy): the
    // diamond runs from cy - s to cy + s. Callers leave out the jokers, which have no suit to
    // show.
    switch (suit) {
    case 0:
        c.Polygon({{cx, cy - s}, {cx + s * 0.7, cy}, {cx, cy + s}, {cx - s * 0.7, cy}}, colour);
        break;
    case 1:
        c.Disc(cx, cy - s * 0.45, s * 0.38, colour);
        c.Disc(cx - s * 0.45, cy + s * 0.1, s * 0.38, colour);
        c.Disc(cx + s * 0.45, cy + s * 0.1, s * 0.38, colour);
        c.Polygon({{cx - s * 0.12, cy}, {cx + s * 0.12, cy}, {cx + s * 0.3, cy + s}, {cx - s * 0.3, cy + s}}, colour);
        break;
    case 2: {
        std::vector<std::pair<double, double>> heart;
        for (int i = 0; i < 48; ++i) {
            const double t = 2 * kPi * i / 48;
            const double x = 16 * std::pow(std::sin(t), 3);
            // The curve's y points up and its lowest value is -17, at t = pi. Dividing by 17 and
            // subtracting from cy therefore puts the heart's tip exactly at cy + s.
            const double y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
            heart.push_back({cx + x * s / 17, cy - y * s / 17});
        }
        c.Polygon(heart, colour);
        break;
    }
    default: {
        std::vector<std::pair<double, double>> spade;
        for (int i = 0; i < 48; ++i) {
            const double t = 2 * kPi * i / 48;
            const double x = 16 * std::pow(std::sin(t), 3);
            const double y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
            // The heart's curve with y added instead of subtracted, which turns it upside down.
            // Moving it up by 0.15 s puts the tip at cy - 1.15 s and leaves the stem visible
            // below.
            spade.push_back({cx + x * s / 17, cy + y * s / 17 - s * 0.15});
        }
        c.Polygon(spade, colour);
        c.Polygon({{cx - s * 0.1, cy}, {cx + s * 0.1, cy}, {cx + s * 0.3, cy + s}, {cx - s * 0.3, cy + s}}, colour);
        break;
    }
    }
}

// Values start at 1 for the "2" and end at 13 for the ace, so 10 is "J". Anything else, the
// jokers' values included, must not index past the table and gives an empty text.
std::string RankText(int value)
{
    static const char* const ranks[] = {"", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "A"};
    return value >= 1 && value <= 13 ? ranks[value] : "";
}

// Frame f shows card number f, so the sheet's order is the card numbering of the rules code. The
// alternative face differs in its colours and its larger index.
void DrawCardFace(Canvas& sheet, const Entry& e, Captions& captions, bool alt)
{
    const int w = e.width, h = e.height;
    for (int f = 0; f < 54; ++f) {
        Canvas frame(w, h);
        const int value = CardValue(f, 0), suit = CardSuit(f, 0);
        const bool joker = value == kSmallJokerValue || value == kBigJokerValue;
        // Without a suit, a joker takes its colour from its value: the big one is red, the small
        // one dark.
        const bool red = joker ? value == kBigJokerValue : (suit == 0 || suit == 2);
        const uint32_t ink = alt ? (red ? 0xFFB71C1C : 0xFF0D47A1) : (red ? 0xFFD32F2F : 0xFF212121);
        frame.RoundBox(0, 0, w, h, std::max(3, w / 12), alt ? 0xFFFFF8E1 : 0xFFFFFFFF,
                       alt ? 0xFFFFECB3 : 0xFFF2F2F2, 0xFF9E9E9E);
        // Text size of the corner index, which also sets the size of the suit below it. A card 96
        // high gets 16, or 24 on the alternative face.
        const int index = alt ? std::max(10, h / 4) : std::max(8, h / 6);
        if (joker) {
            // A vertical word down the middle, and small down the index column, which is
            // what shows of a card in a fanned hand.
            const char* word[] = {"J", "O", "K", "E", "R"};
            const int step = (h - 8) / 5;
            // The cap keeps five letters within the card: at height 96 the alternative index of 24
            // is cut to 92 / 5 = 18, so the column ends at 2 + 5 * 18 = 92.
            const int small = std::min(index, (h - 4) / 5);
            for (int i = 0; i < 5; ++i) {
                captions.Draw(frame, 0, 4 + i * step, w, step, word[i], ink & 0xFFFFFF, std::max(8, step - 2), true);
                captions.Draw(frame, 1, 2 + i * small, index + 4, small, word[i], ink & 0xFFFFFF, small, true);
            }
        } else {
            const std::string rank = RankText(value);
            const int box = index + 4;
            captions.Draw(frame, 1, 1, box, index, rank, ink & 0xFFFFFF, index, true);
            // The suit sits just below the rank. With index 16 the rank box ends at 17, and the
            // suit is centred at 24.8 with a half height of about 6.
            DrawSuit(frame, suit, 1 + box / 2.0, index + index * 0.55, index * 0.38, ink);
            // The other corner, the same index again (not turned).
            captions.Draw(frame, w - box - 1, h - index - 1 - index, box, index, rank, ink & 0xFFFFFF, index, true);
            DrawSuit(frame, suit, w - 1 - box / 2.0, h - index * 0.55 - 1, index * 0.38, ink);
            DrawSuit(frame, suit, w / 2.0, h / 2.0, std::min(w, h) * 0.22, ink);
        }
        sheet.Paste(frame, 0, f * h);
    }
}

void DrawCardBack(Canvas& sheet, const Entry& e)
{
    Canvas frame(e.width, e.height);
    frame.RoundBox(0, 0, e.width, e.height, std::max(3, e.width / 12), 0xFFFFFFFF, 0xFFFFFFFF, 0xFF9E9E9E);
    const uint32_t a = Opaque(e.colour), b = Shade(a, 50);
    // Two sets of diagonal stripes, each 4 steps wide, are combined so that a pixel gets the first
    // colour where exactly one of them is on, which makes a diamond check. Adding 1000 keeps x - y
    // from going negative, where division rounds toward zero and would widen a stripe. The outer 4
    // pixels keep the plain border.
    for (int y = 4; y < e.height - 4; ++y)
        for (int x = 4; x < e.width - 4; ++x)
            frame.At(x, y) = ((x + y) / 4 % 2 == 0) != ((x - y + 1000) / 4 % 2 == 0) ? a : b;
    sheet.Paste(frame, 0, 0);
}

// A small card with just a rank and a suit. Both jokers show "J" like the jack, but have no suit
// symbol and differ from each other in colour.
void DrawCardCorner(Canvas& sheet, const Entry& e, Captions& captions)
{
    for (int f = 0; f < 54; ++f) {
        Canvas frame(e.width, e.height);
        const int value = CardValue(f, 0), suit = CardSuit(f, 0);
        const bool joker = value == kSmallJokerValue || value == kBigJokerValue;
        const bool red = joker ? value == kBigJokerValue : (suit == 0 || suit == 2);
        frame.RoundBox(0, 0, e.width, e.height, 2, 0xFFFFFFFF, 0xFFF0F0F0, 0xFF9E9E9E);
        // Kept without alpha for the caption; the suit, drawn as a shape, has it added.
        const uint32_t ink = red ? 0xD32F2F : 0x212121;
        captions.Draw(frame, 0, 0, e.width, e.height / 2 + 1, joker ? "J" : RankText(value), ink, 9, true);
        if (!joker)
            DrawSuit(frame, suit, e.width / 2.0, e.height * 0.72, 3.2, 0xFF000000u | ink);
        sheet.Paste(frame, 0, f * e.height);
    }
}

void DrawPanel(Canvas& sheet, const Entry& e, Captions& captions)
{
    for (int f = 0; f < e.frames; ++f) {
        Canvas frame(e.width, e.height);
        // Each further frame is 25 lighter than the one before, so frames of one panel can be told
        // apart even without a caption.
        const uint32_t base = Shade(Opaque(e.colour), f * 25);
        const int r = std::clamp(std::min(e.width, e.height) / 8, 0, 12);
        frame.RoundBox(0, 0, e.width, e.height, r, Shade(base, 30), Shade(base, -20), Shade(base, -70));
        if (!e.caption.empty()) {
            const int size = std::clamp(std::min(e.height * 3 / 5, 22), 8, 22);
            // Large boards carry the caption as a title; small ones in the middle.
            const int boxHeight = e.height > 80 ? size + 8 : e.height;
            std::string text = e.caption;
            // Numbers count from 1 and appear only when there are several frames.
            if (e.frames > 1)
                text += std::to_string(f + 1);
            captions.Draw(frame, 0, 0, e.width, boxHeight, text, 0xFFFFFF, size, true);
        }
        sheet.Paste(frame, 0, f * e.height);
    }
}

// Three frames of equal size: the dark track, the bright filled bar in the same shape, and the
// knob.
void DrawSlider(Canvas& sheet, const Entry& e)
{
    const uint32_t base = Opaque(e.colour);
    const int r = std::clamp(e.height / 2, 0, 12);
    Canvas bar(e.width, e.height);
    bar.RoundBox(0, 0, e.width, e.height, r, Shade(base, -90), Shade(base, -110), Shade(base, -130));
    sheet.Paste(bar, 0, 0);
    Canvas fill(e.width, e.height);
    fill.RoundBox(0, 0, e.width, e.height, r, Shade(base, 30), Shade(base, -20), Shade(base, -70));
    sheet.Paste(fill, 0, e.height);
    Canvas knob(e.width, e.height);
    const int side = e.height;
    // A square as high as the bar, centred across the frame, with a radius of half its side so
    // that it comes out round. At 100 by 20 it covers x from 40 to 60.
    knob.RoundBox((e.width - side) / 2, 0, side, side, side / 2, 0xFFF0F0F0u, 0xFFC0C0C0u, 0xFF606060u);
    sheet.Paste(knob, 0, 2 * e.height);
}

void DrawOutline(Canvas& sheet, const Entry& e)
{
    Canvas frame(e.width, e.height);
    const double cx = e.width / 2.0, cy = e.height / 2.0;
    const uint32_t line = (e.colour & 0xFFFFFF) | 0x50000000u;
    // A faint oval: the table's edge (or a corner bracket for small pictures).
    if (e.width >= 200) {
        for (int y = 0; y < e.height; ++y)
            for (int x = 0; x < e.width; ++x) {
                // Scales the offset from the centre so that the oval, 4 pixels inside the frame,
                // is where the length equals 1. The added 0.5 measures from the middle of the
                // pixel.
                const double dx = (x + 0.5 - cx) / (cx - 4), dy = (y + 0.5 - cy) / (cy - 4);
                // Turns the scaled distance back into approximate pixels using the shorter half
                // axis; on a wide picture the line therefore gets thicker toward the left and
                // right ends.
                const double d = std::abs(std::sqrt(dx * dx + dy * dy) - 1.0) * std::min(cx, cy);
                if (d < 2.0)
                    frame.Blend(x, y, line, uint32_t((2.0 - d) / 2.0 * 255));
            }
    } else {
        // The bracket is opaque, unlike the oval: the faint alpha is overridden here.
        frame.FillRect(0, 0, e.width, 4, line | 0xFF000000u);
        frame.FillRect(0, 0, 4, e.height, line | 0xFF000000u);
    }
    sheet.Paste(frame, 0, 0);
}

void DrawTile(Canvas& sheet, const Entry& e)
{
    Canvas frame(e.width, e.height);
    const uint32_t a = Opaque(e.colour);
    for (int y = 0; y < e.height; ++y)
        for (int x = 0; x < e.width; ++x) {
            // A fixed pattern instead of random numbers, so each run draws the same tile. The
            // first part gives 0 to 16 and the 8-pixel checks add 0 or 8, so after taking off 12
            // the shade moves between -12 and 12. At x 3, y 2 it is 47 % 17 = 13, a shade of +1.
            const int n = ((x * 7 + y * 13) % 17) + ((x / 8 + y / 8) % 2) * 8;
            frame.At(x, y) = Shade(a, n - 12);
        }
    sheet.Paste(frame, 0, 0);
}

void DrawAnimation(Canvas& sheet, const Entry& e, Captions& captions)
{
    for (int f = 0; f < e.frames; ++f) {
        Canvas frame(e.width, e.height);
        // Runs from 0 to just below 1, so the last frame does not repeat the first when the
        // animation loops.
        const double phase = double(f) / e.frames;
        // Works out as 0.85 plus or minus 0.15, so the disc swells between 70 and 100 percent of
        // the largest circle that fits the frame.
        const double scale = 0.7 + 0.3 * std::sin(phase * 2 * kPi) * 0.5 + 0.15;
        // The glow rises from the plain colour to 80 lighter halfway through and falls back.
        const uint32_t glow = Shade(Opaque(e.colour), int(80 * std::sin(phase * kPi)));
        const double r = std::min(e.width, e.height) / 2.0 * scale;
        frame.Disc(e.width / 2.0, e.height / 2.0, r, (glow & 0x00FFFFFF) | 0xC0000000u);
        frame.Ring(e.width / 2.0, e.height / 2.0, r, std::max(1.0, r / 8), Shade(glow, 90));
        captions.Draw(frame, 0, 0, e.width, e.height, e.caption, 0xFFFFFF, CaptionSize(e.width, e.height, e.caption),
                      true);
        // Done last so that disc, ring and caption fade together. The value swings between 149 and
        // 254 and so stays within a byte, strongest in the first frame.
        frame.ScaleAlpha(uint32_t(150 + 105 * std::cos(phase * 2 * kPi) * 0.5 + 52));
        sheet.Paste(frame, 0, f * e.height);
    }
}

void DrawEmote(Canvas& sheet, const Entry& e, Captions& captions)
{
    for (int f = 0; f < e.frames; ++f) {
        Canvas frame(e.width, e.height);
        // Odd frames are one pixel smaller, which makes the face pulse. The radius comes from the
        // width alone, so the entry's height should be at least as large.
        const double r = e.width / 2.0 - 1 - (f % 2);
        frame.Disc(e.width / 2.0, e.height / 2.0, r, Opaque(e.colour));
        frame.Ring(e.width / 2.0, e.height / 2.0, r, 1.5, 0xFFB26A00);
        captions.Draw(frame, 0, f == 2 ? -1 : 0, e.width, e.height, e.caption, 0x4E342E,
                      std::max(8, e.width * 2 / 5), true);
        sheet.Paste(frame, 0, f * e.height);
    }
}

// Frame 0 is the empty box and frame 1 the ticked one.
void DrawCheck(Canvas& sheet, const Entry& e)
{
    for (int f = 0; f < 2; ++f) {
        Canvas frame(e.width, e.height);
        frame.RoundBox(0, 0, e.width, e.height, 2, 0xFFFFFFFF, 0xFFE0E0E0, Opaque(e.colour));
        // The tick has fixed pixel positions, from 3 to 13 across and 4 to 14 down, and does not
        // scale with the entry, so it suits boxes of about 16 pixels.
        if (f == 1)
            frame.Polygon({{3, 8}, {6, 11}, {13, 4}, {13, 7}, {6, 14}, {3, 11}}, Opaque(e.colour));
        sheet.Paste(frame, 0, f * e.height);
    }
}

void DrawPortrait(Canvas& sheet, const Entry& e)
{
    Canvas frame(e.width, e.height);
    // Limiting the size by width and half height keeps the head clear of the shoulders: its lowest
    // point is at most 0.22 + 0.14 = 0.36 of the height, and the body starts at 0.42.
    const double s = std::min(double(e.width), e.height / 2.0);
    const uint32_t body = Opaque(e.colour);
    frame.Disc(e.width / 2.0, e.height * 0.22, s * 0.28, 0xFFFFCC80);
    frame.Polygon({{e.width * 0.2, e.height * 0.95}, {e.width * 0.3, e.height * 0.42}, {e.width * 0.7, e.height * 0.42},
                   {e.width * 0.8, e.height * 0.95}},
                  body);
    sheet.Paste(frame, 0, 0);
}

// The frame number chooses the side the tail points to; frames from 4 on all point up.
void DrawBubble(Canvas& sheet, const Entry& e)
{
    const int w = e.width, h = e.height, tail = 14;
    const uint32_t fill = Opaque(e.colour), line = 0xFF8D6E63;
    for (int f = 0; f < e.frames; ++f) {
        Canvas frame(w, h);
        // The body leaves room for the tail on its side.
        int x = 0, y = 0, bw = w, bh = h;
        std::vector<std::pair<double, double>> point;
        switch (f) {
        case 0:  // down, at the left
            bh -= tail;
            // The first two points are the tail's base, one pixel inside the body, and the third
            // is the tip at the frame's edge. In a frame 80 high the body ends at 66, the base
            // lies at 65 and the tip at 80.
            point = {{24, bh - 1.0}, {44, bh - 1.0}, {20, double(h)}};
            break;
        case 1:  // right
            bw -= tail;
            point = {{bw - 1.0, 30}, {bw - 1.0, 50}, {double(w), 34}};
            break;
        case 2:  // down, at the right
            bh -= tail;
            point = {{w - 44.0, bh - 1.0}, {w - 24.0, bh - 1.0}, {w - 20.0, double(h)}};
            break;
        case 3:  // left
            x = tail;
            bw -= tail;
            point = {{x + 1.0, 30}, {x + 1.0, 50}, {0, 34}};
            break;
        default:  // up
            y = tail;
            bh -= tail;
            point = {{24, y + 1.0}, {44, y + 1.0}, {20, 0}};
            break;
        }
        // The tail comes first so that the body covers its base and the two join without a gap.
        frame.Polygon(point, line);
        frame.RoundBox(x, y, bw, bh, 10, fill, Shade(fill, -12), line);
        sheet.Paste(frame, 0, f * h);
    }
}

}  // namespace

// Kinds that differ only in colour or proportions share a drawer. An art value without a case
// returns the sheet with nothing painted on it.
Canvas DrawEntry(const Entry& e, Captions& captions)
{
    Canvas sheet(e.width, e.height * e.frames);
    switch (e.art) {
    case Art::Button:
        DrawButton(sheet, e, captions);
        break;
    case Art::Digits:
        DrawDigits(sheet, e, captions);
        break;
    case Art::CardFace:
    case Art::CardFaceAlt:
        DrawCardFace(sheet, e, captions, e.art == Art::CardFaceAlt);
        break;
    case Art::CardBack:
    case Art::CardBackAlt:
        DrawCardBack(sheet, e);
        break;
    case Art::CardCorner:
        DrawCardCorner(sheet, e, captions);
        break;
    case Art::Panel:
    case Art::Badge:
        DrawPanel(sheet, e, captions);
        break;
    case Art::Slider:
        DrawSlider(sheet, e);
        break;
    case Art::Outline:
        DrawOutline(sheet, e);
        break;
    case Art::Tile:
        DrawTile(sheet, e);
        break;
    case Art::Animation:
        DrawAnimation(sheet, e, captions);
        break;
    case Art::Emote:
        DrawEmote(sheet, e, captions);
        break;
    case Art::Check:
        DrawCheck(sheet, e);
        break;
    case Art::Portrait:
        DrawPortrait(sheet, e);
        break;
    case Art::Bubble:
        DrawBubble(sheet, e);
        break;
    }
    return sheet;
}

}  // namespace resgen
