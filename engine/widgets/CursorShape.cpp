/*
 * Picks the hand or arrow cursor: a scene object named "object_cursor" is told by message,
 * otherwise the input module's host supplies the shape; without either, nothing happens.
 */
#include "engine/widgets/CursorShape.h"

#include "engine/objects/InputModule.h"

void ShowCursorShape(ServiceObject& object, bool hand)
{
    if (EngineObject* cursor = object.FindObjectByName("object_cursor")) {
        object.SendMessage(EngineMessage(cursor->GetId(), hand ? EV_CURSOR_HAND : EV_CURSOR_ARROW, 0, 0));
        return;
    }
    if (InputModule* input = object.GetInputModule()) {
        platform::CursorHost& host = input->GetCursorHost();
        object.SetCursor(hand ? host.GetHandCursor() : host.GetArrowCursor());
    }
}
