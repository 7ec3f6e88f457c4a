#pragma once
// The game area as left, top, width and height, the terms in which the table's places
// are given.

#include "engine/paint/DrawList.h"

struct GameAreaBox {
    int L;
    int T;
    int W;
    int H;

    static GameAreaBox Of(const EngineRect& area)
    {
        return {area.left, area.top, area.right - area.left, area.bottom - area.top};
    }
};
