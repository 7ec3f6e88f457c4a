#pragma once
// The class between EngineObject and every object that does real work: the engine's
// services reached through the object's own core. It adds no data.

#include "engine/objects/EngineObject.h"

class ServiceObject : public EngineObject {
public:
    ServiceObject() = default;
    ~ServiceObject() override = default;

    // Engine integer properties naming the object NotifyHost tells, and the code it sends.
    static constexpr uint32_t kHostObjectProperty = 16;
    static constexpr uint32_t kHostCodeProperty = 17;

    // Sends {host, code, param, data} at once to the object and code of properties 16 and
    // 17; nothing while either is 0.
    virtual void NotifyHost(uintptr_t param, uintptr_t data);
};
