#pragma once
// One piece of a rich text box's content: a one- or two-byte character or an inline
// object, with its cell, its place in the layout and its format. Nodes come from the
// box's pool and form a singly linked chain.

#include <cstdint>

// Node flags.
constexpr uint32_t RTN_SINGLE = 0x1;
constexpr uint32_t RTN_DOUBLE = 0x2;
constexpr uint32_t RTN_OBJECT = 0x8;
constexpr uint32_t RTN_ITALIC = 0x10;
constexpr uint32_t RTN_UNDERLINE = 0x20;
constexpr uint32_t RTN_BOLD = 0x80;
constexpr uint32_t RTN_LINK_TEXT = 0x100;
constexpr uint32_t RTN_LINK_START = 0x400;
constexpr uint32_t RTN_LINK_END = 0x800;
constexpr uint32_t RTN_BREAK = 0x1000;
constexpr uint32_t RTN_LINK = 0x2000;
constexpr uint32_t RTN_NO_DRAW = 0x4000;
constexpr uint32_t RTN_HIDDEN = 0x8000;

// Box style flags.
constexpr uint32_t RTB_SCROLLBARS = 0x1;
constexpr uint32_t RTB_FOLLOW = 0x2;
constexpr uint32_t RTB_SELECT = 0x4;
constexpr uint32_t RTB_EXTRA_PART = 0x8;
constexpr uint32_t RTB_BACK_IMAGE = 0x100;
constexpr uint32_t RTB_BACK_COLOUR = 0x200;
constexpr uint32_t RTB_LINKS = 0x400;
constexpr uint32_t RTB_URL_LOAD = 0x800;
constexpr uint32_t RTB_SINGLE_LINE = 0x2000;
constexpr uint32_t RTB_EDIT = 0x4000;
constexpr uint32_t RTB_GROW = 0x8000;
constexpr uint32_t RTB_PASSWORD = 0x10000;
constexpr uint32_t RTB_REDRAW_NOW = 0x20000;
constexpr uint32_t RTB_HISTORY = 0x40000;
constexpr uint32_t RTB_HIDE_ON_BLUR = 0x80000;
constexpr uint32_t RTB_SUBMIT_EACH = 0x100000;

struct RichTextNode {
    int32_t x;
    int32_t y;          // top of the node itself; nodes sit on the bottom of their line
    uint16_t width;
    uint16_t height;
    int32_t lineTop;
    int32_t spacing;    // extra width after the node
    uint32_t flags;
    uint8_t data[4];    // the character's bytes and NULs, or the object id
    uint32_t colour;
    const char* face;   // an entry of the box's face table, or null
    RichTextNode* next;

    uint32_t ObjectId() const
    {
        return static_cast<uint32_t>(data[0]) | static_cast<uint32_t>(data[1]) << 8 |
               static_cast<uint32_t>(data[2]) << 16 | static_cast<uint32_t>(data[3]) << 24;
    }
    void SetObjectId(uint32_t id)
    {
        data[0] = static_cast<uint8_t>(id);
        data[1] = static_cast<uint8_t>(id >> 8);
        data[2] = static_cast<uint8_t>(id >> 16);
        data[3] = static_cast<uint8_t>(id >> 24);
    }
    int32_t Right() const { return x + width + spacing; }
    int32_t Bottom() const { return y + height; }
    bool IsHidden() const { return (flags & RTN_HIDDEN) != 0; }
};
