#pragma once
// The class between EngineObject and every object that does real work: the engine's
// services reached through the object's own core. It adds no data.

#include "engine/objects/EngineObject.h"

class ServiceObject : public EngineObject {
public:
    ServiceObject() = default;
    ~ServiceObject() override = default;
};
