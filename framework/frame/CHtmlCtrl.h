#pragma once
// An HTML view that takes the place of a placeholder child of an engine panel.

#include "framework/frame/CFixHtmlView.h"

#include <cstdint>

class EngineObject;

class CHtmlCtrl : public CFixHtmlView {
public:
    using CFixHtmlView::CFixHtmlView;

    // The parent's child with the item id gives the rectangle and is removed; the view is
    // shown there under the same id. False when the parent has no such child.
    bool CreateFromStatic(uint32_t itemId, EngineObject* parent);

    uint32_t GetItemId() const { return itemId_; }
    const EngineRect& GetBounds() const { return bounds_; }

private:
    uint32_t itemId_ = 0;
    EngineRect bounds_{};
};
