/*
 * Builds, extends and frees the singly linked list of draw nodes: the caller keeps the tail and
 * hands it back for each append, so adding a node never walks the chain.
 */
#include "engine/paint/DrawList.h"

#include <new>

DrawList* NewDrawList(MemoryPool* nodePool, int32_t viewCentreX, int32_t viewCentreY, int32_t count)
{
    DrawList* list = new DrawList{viewCentreX, viewCentreY, nodePool, nullptr, 0, nullptr};
    if (count > 0) {
        list->rectangles = new EngineRect[static_cast<size_t>(count)]();
        list->rectangleCount = count;
    }
    return list;
}

DrawNode* AppendDrawNode(DrawList* list, DrawNode* last, const GeometryBlock& geometry, ImageHandle* drawable)
{
    if (list == nullptr || list->nodePool == nullptr)
        return nullptr;
    void* piece = list->nodePool->Alloc(sizeof(DrawNode));
    if (piece == nullptr)
        return nullptr;
    DrawNode* node = new (piece) DrawNode{geometry, drawable, nullptr};
    // Pass a null `last` only for the first node, because it overwrites firstNode.
    if (last)
        last->next = node;
    else
        list->firstNode = node;
    return node;
}

void FreeDrawList(DrawList* list)
{
    if (list == nullptr)
        return;
    for (DrawNode* node = list->firstNode; node;) {
        // Read the link before Free, after which the node's memory belongs to the pool.
        DrawNode* next = node->next;
        if (list->nodePool)
            list->nodePool->Free(node);
        node = next;
    }
    delete[] list->rectangles;
    delete list;
}
