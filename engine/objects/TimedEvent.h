#pragma once
// The object module's records of timed actions and of the group steps that sequence
// them. Ids of both come from one 64-bit counter.

#include "engine/core/EngineMessage.h"

#include <cstdint>

class EngineObject;
class GameCore;
struct EventGroup;

// One run of an action: nonzero when it is done. `params` is the event's parameter 0;
// `elapsed` counts milliseconds from the event's first run.
using TimedCallback = int (*)(EngineObject* target, uintptr_t* params, GameCore* core, uint32_t elapsed);

constexpr int kTimedEventParams = 16;

struct TimedEvent {
    uint64_t id;
    EventGroup* group;      // the step it joined; null outside groups
    EngineObject* target;   // may be null
    uint32_t suspended;     // waits for an earlier group step
    uint32_t finished;      // cancelled: ended at the next pass without its completion message
    uint32_t firstRunTime;  // engine milliseconds
    uint32_t lastRunTime;
    uint32_t interval;      // least milliseconds between two runs; 0 runs every update
    uintptr_t params[kTimedEventParams];  // integers or pointers, by kind
    TimedCallback callback;
    EngineMessage completion;  // code 0: none
    TimedEvent* next;
    uint32_t started;       // has run at least once
};

struct EventGroup {
    uint64_t id;
    EventGroup* parent;     // the step this group is an item of; null at top level
    EventGroup* waitingOn;  // the step before this one while it waits
    EventGroup* nextStep;
    EventGroup* firstSub;   // first group begun inside this step
    EventGroup* sibling;    // next sub-group of the same parent step
    uint32_t pending;       // unfinished items: events and sub-groups
    uint64_t chain;         // id shared by all steps of one group
};

// The misuse notices of the group messages.
constexpr const char* kNextGroupNotice = "can't NextGroup without BeginGroup!";
constexpr const char* kEndGroupNotice = "can't EndGroup without BeginGroup!";
