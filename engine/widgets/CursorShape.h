#pragma once
// The hand and arrow cursors of clickable widgets: sent to the scene's "object_cursor"
// object when there is one (it draws its own cursor), else set as the system cursor.

#include "engine/objects/ServiceObject.h"

void ShowCursorShape(ServiceObject& object, bool hand);
