#pragma once
// The draw list that the object module hands to the paint module each frame: a header
// with the view centre, the dirty rectangles and the nodes in draw order (back to
// front). Whoever receives it frees it with FreeDrawList.

#include "engine/resources/ImageHandle.h"
#include "engine/core/MemoryPool.h"

#include <cstdint>

struct EngineRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;

    friend bool operator==(const EngineRect&, const EngineRect&) = default;
};

// The part of a scene object that drawing reads, copied as one unit.
struct GeometryBlock {
    double x;       // centre (view-relative in a draw node)
    double y;
    double depth;
    double angle;   // degrees, positive counter-clockwise on the screen
    double alpha;   // 1.0 opaque
    double width;
    double height;
    uint32_t flags;   // object flags
    uint32_t layer;
    int32_t shown;
    EngineRect clip;  // scene coordinates, used with the clip flag
};

struct DrawNode {
    GeometryBlock geometry;
    ImageHandle* drawable;  // not owned
    DrawNode* next;
};

struct DrawList {
    int32_t viewCentreX;
    int32_t viewCentreY;
    MemoryPool* nodePool;     // where the nodes come from
    EngineRect* rectangles;   // owned (new[]): the dirty rectangles in view coordinates
    int32_t rectangleCount;
    DrawNode* firstNode;
};

// A new empty list over the node pool, with `count` zeroed rectangles.
DrawList* NewDrawList(MemoryPool* nodePool, int32_t viewCentreX, int32_t viewCentreY, int32_t count);
// A node from the list's pool, chained after `last` (or first when last is null).
DrawNode* AppendDrawNode(DrawList* list, DrawNode* last, const GeometryBlock& geometry, ImageHandle* drawable);
// Every node back to its pool, then the rectangles and the header; null does nothing.
void FreeDrawList(DrawList* list);
