/*
 * Keeps an integer and shows it as bitmap-font text, rebuilding the text in Refresh whenever the
 * value changes. CountTo packs a goal and a step into a timed event and posts it to the object
 * module; each run of CountStep then moves the value closer through AddValue, or ends on the goal
 * through SetValue.
 */
#include "engine/widgets/NumberText.h"

#include "engine/core/GameCore.h"
#include "engine/objects/ObjectModule.h"
#include "engine/objects/TimedEvent.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

void NumberText::CreateDigits(const char* imageName, uint32_t flags)
{
    ImageFrameInfo first{};
    GetImage(&first, imageName, 0);
    // Frame 0 sets the cell for all digits: a glyph 16 wide gives a cell 32 wide.
    Create(2 * first.width, first.height, flags);
    if (first.record == nullptr)
        return;
    for (int i = 0; i <= 9; ++i) {
        ImageFrameInfo glyph{};
        GetImage(&glyph, imageName, i);
        // A missing frame costs only its own digit; the others are still added.
        if (glyph.record == nullptr)
            continue;
        const char digit[2] = {static_cast<char>('0' + i), '\0'};
        AddGlyph(digit, glyph);
    }
}

void NumberText::SetValue(int32_t value)
{
    value_ = value;
    Refresh();
}

void NumberText::SetSuffix(const char* suffix)
{
    suffix_ = suffix ? suffix : "";
    SetTextFlags(GetTextFlags() | BITMAP_TEXT_SUFFIX);
}

void NumberText::ClearSuffix()
{
    // Only the flag goes; the stored suffix stays and GetSuffix still returns it.
    SetTextFlags(GetTextFlags() & ~BITMAP_TEXT_SUFFIX);
    Refresh();
}

void NumberText::AddValue(int32_t delta)
{
    // Wraps like the 32-bit sum instead of overflowing.
    value_ = static_cast<int32_t>(static_cast<uint32_t>(value_) + static_cast<uint32_t>(delta));
    Refresh();
}

void NumberText::Refresh()
{
    std::string text = std::to_string(value_);
    if (GetTextFlags() & BITMAP_TEXT_SUFFIX)
        text += suffix_;
    SetText(text.c_str());
}

uint64_t NumberText::CountTo(int32_t target, int32_t step, uint32_t intervalMs, const EngineMessage* completion)
{
    GameCore* core = GetCore();
    ObjectModule* objects = GetObjectModuleRef();
    if (core == nullptr || objects == nullptr)
        return 0;
    TimedEvent* event = objects->NewTimedEvent();
    if (event == nullptr)
        return 0;
    event->target = this;
    if (completion)
        event->completion = *completion;
    event->callback = &NumberText::CountStep;
    // An interval of 0 becomes the shortest one.
    event->interval = intervalMs != 0 ? intervalMs : GetMinInterval();
    // The sign of the step is dropped, as CountStep takes the direction from the goal. Widening
    // first lets the most negative step be negated without overflow, and the lower bound of 1
    // makes a step of 0 still reach the goal.
    const int64_t magnitude = std::llabs(static_cast<int64_t>(step));
    // Going through intptr_t keeps the sign, so a target of -5 is read back as -5 in CountStep.
    event->params[0] = static_cast<uintptr_t>(static_cast<intptr_t>(target));
    event->params[1] = static_cast<uintptr_t>(std::clamp<int64_t>(magnitude, 1, INT32_MAX));
    // Read before the event is handed over; this code does not touch it afterwards.
    const uint64_t id = event->id;
    core->PostEngineMessage(CORVANE_MODULE_OBJECT, OM_ADD_TIMED_EVENT, MessageData(event), 0);
    return id;
}

void NumberText::StopCounting()
{
    CancelObjectEvents(GetId());
}

int NumberText::CountStep(EngineObject* target, uintptr_t* params, GameCore*, uint32_t)
{
    auto* text = dynamic_cast<NumberText*>(target);
    if (text == nullptr || params == nullptr)
        return 1;
    // Worked out in 64 bits, because the distance between two 32-bit values may not fit in 32.
    const int64_t goal = static_cast<int32_t>(static_cast<intptr_t>(params[0]));
    const int64_t step = static_cast<int64_t>(params[1]);
    const int64_t value = text->GetValue();
    const int64_t distance = goal > value ? goal - value : value - goal;
    // The last step is shortened to land on the goal: from 0 to 10 by 4 the value goes 4, 8, 10.
    // Returning 1 reports the count as finished, 0 as still running.
    if (distance <= step) {
        text->SetValue(static_cast<int32_t>(goal));
        return 1;
    }
    text->AddValue(static_cast<int32_t>(goal > value ? step : -step));
    return 0;
}
