#pragma once
// The list of everything the generator makes: for each resource its package (or loose
// file), its name (GBK, as the client asks for it), what it is and how it is drawn or
// synthesised. Voices and emotes are expanded from the game's phrase tables.

#include "tools/resgen/Sound.h"

#include <string>
#include <vector>

namespace resgen {

enum class EntryKind { Image, Sound, Music, Text };

// How an image is drawn.
enum class Art {
    Button,      // four frames: normal, lighter, darker pressed one pixel down, grey
    Digits,      // one glyph a frame: "0" to "9", then the extras
    CardFace,    // 54 frames from the rules' card values and suits
    CardFaceAlt, // the "-" style: another colour scheme, large indexes
    CardBack,
    CardBackAlt,
    CardCorner,  // the chat's small card corners, 54 frames
    Panel,       // a framed board with its caption
    Outline,     // clear but for a faint outline
    Tile,        // an opaque repeating pattern
    Animation,   // alpha, scale or a highlight varying across the frames
    Emote,       // a round face with the code's two characters
    Badge,       // a small rounded label
    Check,       // check box: off, on
    Portrait,    // a figure (hall pictures)
    Bubble,      // a chat bubble whose tail points down, right, down at the right, left, up
    Slider,      // three frames: the bar, its fill, and a knob in the middle of a clear frame
};

struct Entry {
    std::string package;  // without ".zqr"; empty for a loose file
    std::string name;     // GBK name without its kind
    EntryKind kind = EntryKind::Image;
    Art art = Art::Panel;
    int width = 0, height = 0, frames = 1;
    std::string caption;            // GBK; for digits the extra glyphs, one character each
    std::vector<std::string> glyphs;  // digits: every frame's glyph
    SoundRecipe recipe = SoundRecipe::Click;
    bool voice = false;  // a spoken call of `caption`
    bool woman = false;
    uint32_t colour = 0;  // the art's main colour (0x00RRGGBB)
    std::string file;     // loose files and hall pictures: the path in its folder (UTF-8)
    bool hall = false;    // in the hall folder, not the program folder
};

// Every entry, in a fixed order.
const std::vector<Entry>& Manifest();
// The 66 spoken calls (GBK), in the order the voices are generated.
std::vector<std::string> VoiceCalls();
// The packages (without ".zqr", GBK), in the order they are written.
std::vector<std::string> PackageNames();

}  // namespace resgen
