#pragma once
// The user list's plain data: its columns, its rows (a copy of a player record with the
// row's stripe and hover mark) and the texts its cells show.

#include "framework/app/PlayerRecord.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// What a column shows.
enum UserListColumnKind : int32_t {
    USER_COLUMN_NAME = 0,         // avatar (or the look-on mark) and the full name
    USER_COLUMN_SCORE = 1,
    USER_COLUMN_SILVER = 2,
    USER_COLUMN_LEVEL = 3,        // level text, shortened to 10 bytes
    USER_COLUMN_WEALTH = 4,       // wealth title of the silver, shortened to 10 bytes
    USER_COLUMN_WATCHED = 5,      // a looker-on's watched player, shortened to 10 bytes
    USER_COLUMN_NOTHING = 6,
    USER_COLUMN_SECOND_NAME = 7,  // shortened to 12 bytes
    USER_COLUMN_GENDER = 8,
};

struct UserListColumn {
    int32_t kind = USER_COLUMN_NOTHING;
    int32_t width = 0;
    std::string title;
    int32_t a = 0;  // stored only
    int32_t b = 0;
    int32_t c = 0;
};

struct UserListRow {
    PlayerRecord player{};
    int32_t stripe = 1;  // 1 or 2, alternating from the first row
    int32_t hover = 0;   // 1 while the mouse is over the row
};

// The wealth title of an amount of silver (bounds 100 x 2^k, k = 0 to 18).
const char* WealthTitle(int32_t silver);

// The text within n bytes: whole when it fits; else whole characters up to n - 4 bytes, one
// more character when one starts exactly there, then ".." (a single "." after a two-byte
// character).
std::string ShortenText(std::string_view text, size_t n);
