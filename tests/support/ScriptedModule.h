/*
 * A module driven by its test: the constructor fixes what it reports about itself, and public
 * fields steer it and collect what happened. An update notes the tick time, dispatches queued
 * messages if asked to, then runs its hook. A message is noted before its hook runs, and the
 * answer is returned last.
 */
#pragma once
// An engine module for tests: its id, name and Init answer are given; it records every
// update and message, and runs the hooks the test sets.

#include "engine/core/EngineModule.h"

#include <functional>
#include <string>
#include <vector>

namespace testing_support {

class ScriptedModule : public EngineModule {
public:
    ScriptedModule(uint32_t id, std::string name = "ScriptedModule", int initResult = 1)
        : id_(id), name_(std::move(name)), initResult_(initResult)
    {
    }
    ~ScriptedModule() override
    {
        // The flag belongs to the test and must outlive the module; it still tells of the
        // destruction when the module itself is gone.
        if (destroyed)
            *destroyed = true;
    }

    int Init() override
    {
        ++initCalls;
        return initResult_;
    }
    void Release() override
    {
        if (released)
            *released = true;
    }
    void Update() override
    {
        updates.push_back(GetLastTickTime());
        if (dispatchOnUpdate)
            DispatchQueuedMessages();
        if (onUpdate)
            onUpdate(*this);
    }
    uint32_t GetId() const override { return id_; }
    const char* GetName() const override { return name_.c_str(); }
    int32_t OnMessage(uint32_t type, uintptr_t data, uint32_t extra) override
    {
        // data is kept as a bare number; if it is an address, what it points to is not copied.
        messages.push_back(ModuleMessage{id_, type, data, extra});
        if (onMessage)
            onMessage(*this, type, data);
        // Read after the hook, so a hook can set the answer for the very message it handles.
        return answer;
    }
    uint32_t GetMaxQueue() const override { return maxQueue; }

    using EngineModule::SetFlags;

    std::vector<uint32_t> updates;
    std::vector<ModuleMessage> messages;
    std::function<void(ScriptedModule&)> onUpdate;
    std::function<void(ScriptedModule&, uint32_t type, uintptr_t data)> onMessage;
    // Set to false to leave messages in the queue during an update.
    bool dispatchOnUpdate = true;
    int32_t answer = CORVANE_RETURN_OK;
    uint32_t maxQueue = 8192;
    int initCalls = 0;
    bool* destroyed = nullptr;
    bool* released = nullptr;

private:
    uint32_t id_;
    std::string name_;
    int initResult_;
};

}  // namespace testing_support
