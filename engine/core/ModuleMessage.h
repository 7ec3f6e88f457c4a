#pragma once
// Messages between the engine core and its modules, with the core's result codes,
// module ids, commands and notices.

#include <cstdint>

struct ModuleMessage;
// Frees what a message's data owns. It runs exactly once: after the receiver's
// OnMessage, or when the message is dropped undelivered (a queue cleared on overflow, a
// sender unloaded with its messages still queued, the core going away).
using MessageRelease = void (*)(const ModuleMessage& message);

struct ModuleMessage {
    uint32_t target;  // receiving module id; 0 = the core itself
    uint32_t type;    // the receiver's vocabulary
    uintptr_t data;   // integer or pointer, by type
    uint32_t extra;   // integer, by type (0 in most messages)
    MessageRelease release = nullptr;  // null: the data owns nothing the message must free
    void* owner = nullptr;             // the sender whose store `release` returns the data to
};

// Runs the message's release, once.
inline void ReleaseMessage(ModuleMessage& message)
{
    if (MessageRelease release = message.release) {
        message.release = nullptr;
        release(message);
    }
}

// A pointer as message data.
inline uintptr_t MessageData(const void* pointer)
{
    return reinterpret_cast<uintptr_t>(pointer);
}
template <typename T>
T* MessagePointer(uintptr_t data)
{
    return reinterpret_cast<T*>(data);
}

constexpr int32_t CORVANE_RETURN_OK = 10000;
constexpr int32_t CORVANE_RETURN_MODULE_INITIAL_FAILD = -99997;
constexpr int32_t CORVANE_RETURN_MODULE_NOT_FOUND = -99998;
constexpr int32_t CORVANE_RETURN_MODULE_CRASH = -99999;

constexpr uint32_t CORVANE_MODULE_RESOURCE = 1001;
constexpr uint32_t CORVANE_MODULE_OBJECT = 1002;
constexpr uint32_t CORVANE_MODULE_PAINT = 1003;
constexpr uint32_t CORVANE_MODULE_MUSIC = 1004;
constexpr uint32_t CORVANE_MODULE_INPUT = 1005;
// The receiver of notices; no module of the system has this id.
constexpr uint32_t CORVANE_MODULE_NOTICE = 1010;

// Core commands (target 0). Activate, deactivate and unload take a pointer to a 32-bit
// module id; load takes the module (EngineModule*), whose ownership passes to the core.
constexpr uint32_t CORVANE_CMD_ACTIVATE_MODULE = 1008;
constexpr uint32_t CORVANE_CMD_DEACTIVATE_MODULE = 1009;
constexpr uint32_t CORVANE_CMD_LOAD_MODULE = 1010;
constexpr uint32_t CORVANE_CMD_UNLOAD_MODULE = 1011;

// Notices (target CORVANE_MODULE_NOTICE).
constexpr uint32_t CORVANE_NOTICE_MODULE_FAULT = 1002;
constexpr uint32_t CORVANE_NOTICE_DUPLICATE_MODULE = 1003;
constexpr uint32_t CORVANE_NOTICE_INIT_FAILED = 1004;
constexpr uint32_t CORVANE_NOTICE_QUEUE_OVERFLOW = 1005;
constexpr uint32_t CORVANE_NOTICE_BAD_SCREEN_DEPTH = 1006;
