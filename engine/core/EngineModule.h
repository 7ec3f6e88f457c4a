#pragma once
// The base of every engine module: a reference count, a lock of its own, a tick interval,
// a flag word, a ring of incoming messages and the way back to its core.

#include "engine/core/MessageRing.h"
#include "engine/core/ModuleMessage.h"
#include "engine/core/SectionLock.h"

#include <cstdint>
#include <list>

class GameCore;

constexpr uint32_t MODULE_FLAG_ACTIVE = 0x1;
constexpr uint32_t MODULE_FLAG_INITIALISED = 0x2;  // LoadModule then skips Init
constexpr uint32_t MODULE_FLAG_BUILT = 0x10;       // set at construction; nothing tests it
constexpr uint32_t MODULE_FLAG_FAULT_TRAP = 0x40;  // the core runs the module's turn in the fault trap

class EngineModule {
public:
    EngineModule() = default;
    virtual ~EngineModule() = default;
    EngineModule(const EngineModule&) = delete;
    EngineModule& operator=(const EngineModule&) = delete;

    // Nonzero on success.
    virtual int Init() = 0;
    // Shuts down before deletion.
    virtual void Release() = 0;
    // The per-frame work.
    virtual void Update() = 0;
    virtual uint32_t GetId() const = 0;
    virtual const char* GetName() const = 0;
    // CORVANE_RETURN_OK when handled.
    virtual int32_t OnMessage(uint32_t type, uintptr_t data, uint32_t extra) = 0;
    virtual uint32_t GetMaxQueue() const { return 8192; }
    // Runs Update when active and more than the tick interval has passed since the last
    // update. 0 when inactive, else 1.
    virtual int Tick(uint32_t now);

    GameCore* GetCore() const { return core_; }
    EngineModule* FindModule(uint32_t id) const;
    int SendEngineMessage(uint32_t target, uint32_t type, uintptr_t data, uint32_t extra);
    size_t PostEngineMessage(uint32_t target, uint32_t type, uintptr_t data, uint32_t extra);
    // A message whose data this module owns: `release` gets it back after delivery or drop.
    size_t PostOwnedMessage(uint32_t target, uint32_t type, uintptr_t data, uint32_t extra,
                            MessageRelease release);

    void Activate() { flags_ |= MODULE_FLAG_ACTIVE; }
    void Deactivate() { flags_ &= ~MODULE_FLAG_ACTIVE; }
    void SetFaultTrap(bool on);
    int IsFaultTrapped() const { return (flags_ & MODULE_FLAG_FAULT_TRAP) ? 1 : 0; }
    uint32_t GetFlags() const { return flags_; }
    bool IsActive() const { return (flags_ & MODULE_FLAG_ACTIVE) != 0; }

    void SetTickInterval(uint32_t milliseconds) { tickInterval_ = milliseconds; }
    uint32_t GetTickInterval() const { return tickInterval_; }
    // The time of the last Update through Tick: the frame's current time for the module.
    uint32_t GetLastTickTime() const { return lastTickTime_; }

    // Stores the core and takes one reference.
    void AttachCore(GameCore* core);
    // Drops one reference; answers the count left.
    int32_t DropReference();
    int32_t GetReferenceCount() const { return referenceCount_; }

    // Clears an overlong ring (with notice 1005), then moves the module's queued messages
    // into its ring.
    void PullMessages(std::list<ModuleMessage>& queued);
    // Passes every message of the ring to OnMessage and releases what it owns, then
    // clears the ring.
    void DispatchQueuedMessages();
    MessageRing& GetRing() { return ring_; }

protected:
    void SetFlags(uint32_t flags) { flags_ = flags; }
    SectionLock& GetModuleLock() { return moduleLock_; }

private:
    int32_t referenceCount_ = 0;
    SectionLock moduleLock_;
    uint32_t tickInterval_ = 10;
    uint32_t lastTickTime_ = 0;
    uint32_t flags_ = MODULE_FLAG_BUILT;
    MessageRing ring_;
    GameCore* core_ = nullptr;
};
