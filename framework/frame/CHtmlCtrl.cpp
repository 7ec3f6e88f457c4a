/*
 * Swaps a layout placeholder for an HTML page view. The checks come before any change, so a failed
 * call leaves both panel and view as they were.
 */
#include "framework/frame/CHtmlCtrl.h"

#include "engine/objects/EngineObject.h"
#include "engine/objects/ObjectModule.h"

#include <cmath>

bool CHtmlCtrl::CreateFromStatic(uint32_t itemId, EngineObject* parent)
{
    if (!parent || itemId == 0 || !parent->HasChild(itemId) || !parent->GetObjectModuleRef())
        return false;
    EngineObject* placeholder = parent->GetObjectModuleRef()->FindById(itemId);
    if (!placeholder)
        return false;
    bounds_ = EngineRect{static_cast<int32_t>(std::lround(placeholder->GetLeft())),
                         static_cast<int32_t>(std::lround(placeholder->GetTop())),
                         static_cast<int32_t>(std::lround(placeholder->GetRight())),
                         static_cast<int32_t>(std::lround(placeholder->GetBottom()))};
    // Nothing uses the placeholder after this call, so its rectangle has to be taken first.
    parent->RemoveChild(itemId);
    itemId_ = itemId;
    GetPageHost().SetBounds(bounds_);
    GetPageHost().SetVisible(true);
    return true;
}
