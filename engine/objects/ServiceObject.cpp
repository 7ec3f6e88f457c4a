#include "engine/objects/ServiceObject.h"

#include "engine/core/GameCore.h"

void ServiceObject::NotifyHost(uintptr_t param, uintptr_t data)
{
    GameCore* core = GetCore();
    if (core == nullptr)
        return;
    const int32_t host = core->GetIntProperty(kHostObjectProperty);
    const int32_t code = core->GetIntProperty(kHostCodeProperty);
    if (host <= 0 || code <= 0)
        return;
    SendMessage(EngineMessage(static_cast<uint32_t>(host), static_cast<uint32_t>(code), param, data));
}
