#pragma once
// The one small record that scene objects send each other, and the object module's
// messages that carry such records.

#include <cstdint>

struct EngineMessage {
    uint32_t receiver = 0; // object id; 0 = nobody
    uint32_t code = 0;     // engine event code or private command code; 0 = no message
    uintptr_t param = 0;   // integer or pointer, by code
    uintptr_t data = 0;    // integer or pointer, by code

    EngineMessage() = default;
    EngineMessage(uint32_t receiverId, uint32_t messageCode, uintptr_t messageParam, uintptr_t messageData)
        : receiver(receiverId), code(messageCode), param(messageParam), data(messageData)
    {
    }
};

// Object module messages (module 1002) that carry engine messages.
constexpr uint32_t OM_DELIVER_QUEUED = 1016;
constexpr uint32_t OM_SEND = 1017;
constexpr uint32_t OM_POST = 1018;
// data: a heap EngineMessage, deleted after delivery when extra is 0. A function pointer
// does not fit the 32-bit extra: records freed by a function of their own use the object
// module's OM_FREE_WITH_RELEASER form.
constexpr uint32_t OM_DELIVER_AND_FREE = 1019;
constexpr uint32_t OM_INPUT_EVENT = 1020;
