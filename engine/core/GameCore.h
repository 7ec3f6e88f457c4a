#pragma once
// The engine core: it owns the modules, runs one engine frame per host timer tick,
// carries messages between the modules, keeps the engine-wide properties, offers the
// frame lock and keeps the engine clock. GUI thread only, apart from the frame lock.

#include "engine/core/EngineClock.h"
#include "engine/core/EngineModule.h"
#include "engine/core/ModuleMessage.h"
#include "engine/core/SectionLock.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>

class GameCore {
public:
    explicit GameCore(platform::Clock& clock = platform::SystemClock());
    // A core on a clock of the caller's making (null: engine time stays 0).
    explicit GameCore(std::unique_ptr<EngineClock> clock);
    virtual ~GameCore();
    GameCore(const GameCore&) = delete;
    GameCore& operator=(const GameCore&) = delete;

    // Takes ownership in every case: a refused module is destroyed.
    int32_t LoadModule(std::unique_ptr<EngineModule> module, int activate, int trapFaults);
    int32_t UnloadModule(uint32_t id);
    void UnloadAllModules();
    EngineModule* FindModule(uint32_t id) const;

    // Engine milliseconds, the low 32 bits of the clock's reading.
    uint32_t GetTime() const;

    // Handled at once: 1 when the core (target 0) or a module that answered
    // CORVANE_RETURN_OK took it, else 0.
    int SendEngineMessage(uint32_t target, uint32_t type, uintptr_t data, uint32_t extra);
    // Queued for the target's next turn (target 0: the end of the frame); answers the
    // queue's new length.
    size_t PostEngineMessage(uint32_t target, uint32_t type, uintptr_t data, uint32_t extra);
    // Queues a whole message, its release and owner included.
    size_t PostModuleMessage(const ModuleMessage& message);
    void HandleCoreMessage(uint32_t type, uintptr_t data, uint32_t extra);
    // Drops the queued messages of the type for the target, from the core's queue and
    // from the target's own ring, releasing what they own. Answers how many were dropped.
    size_t DropQueuedMessages(uint32_t target, uint32_t type);
    // Drops every queued message (core queue and every ring) whose data the owner gave,
    // releasing it: done for a module before it is destroyed. Answers how many.
    size_t ReleaseMessagesOwnedBy(const void* owner);

    // One engine frame, under the frame lock.
    void Update();
    // `hostWindow` is the host's opaque handle; writes the run log.
    void Start(void* hostWindow);
    void* GetHostWindow() const { return hostWindow_; }

    void SetIntProperty(uint32_t key, int32_t value) { intProperties_[key] = value; }
    // -1 when the key was never set.
    int32_t GetIntProperty(uint32_t key) const;
    void SetStringProperty(uint32_t key, const std::string& text) { stringProperties_[key] = text; }
    // The stored text (valid until the key is set again), or null.
    const char* GetStringProperty(uint32_t key) const;
    virtual void SetDefaultProperties();

    void Lock() { frameLock_.Lock(); }
    void Unlock() { frameLock_.Unlock(); }
    const SectionLock& GetFrameLock() const { return frameLock_; }

    // The caption of the box that reports a trapped fault.
    void SetApplicationName(const std::string& name) { applicationName_ = name; }
    const std::list<ModuleMessage>& GetQueuedMessages() const { return queued_; }

private:
    struct ModuleNode {
        std::unique_ptr<EngineModule> module;
        bool unloaded = false;  // unloaded during the frame's walk; freed after it
    };

    void RunModule(EngineModule& module, uint32_t now);
    void RunTrapped(EngineModule& module, uint32_t now);
    void DestroyModule(std::unique_ptr<EngineModule> module);
    void FinishWalk();
    void HandleQueuedCoreMessages();

    std::unique_ptr<EngineClock> clock_;
    std::list<ModuleNode> modules_;
    std::list<ModuleMessage> queued_;
    SectionLock frameLock_;
    std::map<uint32_t, int32_t> intProperties_;
    std::map<uint32_t, std::string> stringProperties_;
    void* hostWindow_ = nullptr;
    std::string applicationName_ = "Corvane";
    int walking_ = 0;
};
