/*
 * Gives a module its timed updates, its message queue and its calls to the core. PullMessages
 * fills the ring from the core's queue, and DispatchQueuedMessages empties it through OnMessage.
 * Sending, posting and finding modules answer 0 or null while no core is attached.
 */
#include "engine/core/EngineModule.h"

#include "engine/core/GameCore.h"

int EngineModule::Tick(uint32_t now)
{
    if (!IsActive())
        return 0;
    // The unsigned difference survives a wrap of the time: last 4294967290 and now 10 give 16.
    if (now - lastTickTime_ > tickInterval_) {
        lastTickTime_ = now;
        Update();
    }
    return 1;
}

EngineModule* EngineModule::FindModule(uint32_t id) const
{
    return core_ ? core_->FindModule(id) : nullptr;
}

int EngineModule::SendEngineMessage(uint32_t target, uint32_t type, uintptr_t data, uint32_t extra)
{
    return core_ ? core_->SendEngineMessage(target, type, data, extra) : 0;
}

size_t EngineModule::PostEngineMessage(uint32_t target, uint32_t type, uintptr_t data, uint32_t extra)
{
    return core_ ? core_->PostEngineMessage(target, type, data, extra) : 0;
}

size_t EngineModule::PostOwnedMessage(uint32_t target, uint32_t type, uintptr_t data, uint32_t extra,
                                      MessageRelease release)
{
    ModuleMessage message{target, type, data, extra, release, this};
    if (core_ == nullptr) {
        // Released at once, as there is nobody to deliver it; the caller gives up the data in
        // either case.
        ReleaseMessage(message);
        return 0;
    }
    return core_->PostModuleMessage(message);
}

void EngineModule::SetFaultTrap(bool on)
{
    if (on)
        flags_ |= MODULE_FLAG_FAULT_TRAP;
    else
        flags_ &= ~MODULE_FLAG_FAULT_TRAP;
}

void EngineModule::AttachCore(GameCore* core)
{
    core_ = core;
    ++referenceCount_;
}

int32_t EngineModule::DropReference()
{
    if (referenceCount_ > 0)
        --referenceCount_;
    return referenceCount_;
}

void EngineModule::PullMessages(std::list<ModuleMessage>& queued)
{
    // Tested before the new messages arrive, so one pull may carry the ring past the limit until
    // the next.
    if (ring_.GetSize() > GetMaxQueue()) {
        SendEngineMessage(CORVANE_MODULE_NOTICE, CORVANE_NOTICE_QUEUE_OVERFLOW, GetId(), 0);
        ring_.Clear(); // what the dropped messages own is released
    }
    ring_.MoveMatching(GetId(), queued);
}

void EngineModule::DispatchQueuedMessages()
{
    ModuleMessage message;
    while (ring_.Pop(message)) {
        OnMessage(message.type, message.data, message.extra);
        // Only after OnMessage returns, since the handler may still read the data.
        ReleaseMessage(message);
    }
    ring_.Clear();
}
