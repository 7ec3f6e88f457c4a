// The timed actions of ServiceObject: each creator fills one record of the object
// module and posts it; the step functions below run inside the module's frames. Each
// kind keeps its parameters as one plain struct copied in and out of the record's
// parameter words.
#include "engine/objects/ServiceObject.h"

#include "engine/core/GameCore.h"
#include "engine/core/NumericCast.h"
#include "engine/objects/ObjectModule.h"
#include "engine/objects/PictureObject.h"
#include "engine/sound/MusicModule.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace {

// Turns requests such as fade, move or flip into timed events that the object module runs step by
// step. A creator checks its arguments, packs them into a parameter struct and calls
// PostTimedEvent, which copies the struct into a new record, posts the record to the module and
// returns its id, or 0 when nothing was posted. The module then calls the matching step function
// with those parameter words until it returns nonzero, which ends the event. A step that must
// remember progress between runs stores its struct back; the others recompute from the target or
// from the elapsed time.
template <typename T>
T Load(const uintptr_t* params)
{
    static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= sizeof(TimedEvent::params));
    T value;
    std::memcpy(static_cast<void*>(&value), params, sizeof(T));
    return value;
}

template <typename T>
void Store(uintptr_t* params, const T& value)
{
    static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= sizeof(TimedEvent::params));
    std::memcpy(static_cast<void*>(params), static_cast<const void*>(&value), sizeof(T));
}

// Raises a shorter interval to kMinTimedInterval; a longer one passes unchanged.
uint32_t AtLeastMin(uint32_t interval)
{
    return std::max(interval, kMinTimedInterval);
}

// The object the step worked on, when it is still registered (a handler may have
// removed it).
bool StillThere(EngineObject* target, uint32_t id, GameCore* core)
{
    // Looks the object up by id and compares pointers without reading through target, which may
    // already be destroyed. A missing core or object module counts as gone.
    ObjectModule* objects = core ? dynamic_cast<ObjectModule*>(core->FindModule(CORVANE_MODULE_OBJECT)) : nullptr;
    return objects && objects->FindById(id) == target;
}

// ---- pulse ----

struct PulseParams {
    // Signed change of alpha per run; its sign is the current direction and is stored back after
    // each turn.
    double step;
    double upper;
    double lower;
    // Turns at the upper bound still to make. A negative count moves away from zero, so the pulse
    // goes on; 0 ends the event on its first run.
    int32_t count;
};

int PulseStep(EngineObject* target, uintptr_t* params, GameCore*, uint32_t)
{
    PulseParams p = Load<PulseParams>(params);
    const double a = target->GetAlpha() + p.step;
    double alpha = a;
    // The lower bound makes the step positive whatever its sign was, so a pulse starting below the
    // range climbs into it. Reaching this bound does not touch count.
    if (a <= p.lower) {
        alpha = p.lower;
        p.step = std::fabs(p.step);
    } else if (a > p.upper) {
        alpha = p.upper;
        // Counts the turn once, while still rising. With alpha 0.9, step 0.2, upper 1.0 and count
        // 1, the sum 1.1 is cut to 1.0, the step becomes -0.2 and count 0, so the pulse ends at
        // its upper bound.
        if (p.step > 0) {
            p.step = -p.step;
            --p.count;
        }
    }
    target->SetAlpha(alpha);
    target->Invalidate();
    Store(params, p);
    return p.count == 0 ? 1 : 0;
}

// ---- rotate ----

struct RotateParams {
    double step;
    double end;
};

int RotateStep(EngineObject* target, uintptr_t* params, GameCore*, uint32_t)
{
    const RotateParams p = Load<RotateParams>(params);
    target->RotateBy(p.step);
    target->Invalidate();
    // Snaps to the end once less than one step remains, comparing whole units. With step 5 and end
    // 90, an angle of 86 leaves 4, less than 5, so the angle becomes exactly 90 and the event
    // ends.
    if (std::fabs(std::trunc(target->GetAngle() - p.end)) < std::fabs(std::trunc(p.step))) {
        target->SetAngle(p.end);
        return 1;
    }
    return 0;
}

// ---- fade ----

struct FadeParams {
    double step;
    double end;
};

int FadeStep(EngineObject* target, uintptr_t* params, GameCore*, uint32_t)
{
    const FadeParams p = Load<FadeParams>(params);
    const double alpha = target->GetAlpha();
    // The end is tested before stepping, so an overshoot lasts until the next run. With alpha 0.5,
    // step 0.2 and end 0.6, one run sets 0.7 and the next puts 0.6 and ends. A zero step would
    // pass neither test, which is why FadeTo refuses it.
    if ((p.step < 0 && alpha <= p.end) || (p.step > 0 && alpha >= p.end)) {
        target->SetAlpha(p.end);
        target->Invalidate();
        return 1;
    }
    target->SetAlpha(std::clamp(alpha + p.step, 0.0, 1.0));
    target->Invalidate();
    return 0;
}

// ---- show or hide ----

int ShowStep(EngineObject* target, uintptr_t* params, GameCore*, uint32_t)
{
    // Reads the single byte that ShowLater packed; the type here must match the one stored there.
    if (Load<uint8_t>(params))
        target->Show();
    else
        target->Hide();
    target->Invalidate();
    return 1;
}

// ---- move ----

struct MoveParams {
    // Distance covered per run, not per second. MoveTo makes speed, acceleration and limit
    // non-negative whole numbers, and MoveStep relies on that.
    double speed;
    double acceleration;
    double limit;
    double endX;
    double endY;
};

// Stands for "no limit" when the caller passes 0, so that MoveStep needs no separate case.
constexpr double kNoSpeedLimit = 99999999.0;

double Toward(double from, double to, double by)
{
    return to > from ? from + by : from - by;
}

// Moves the target in a straight line towards the end point and finishes when both coordinates
// equal it exactly. It starts from the target's present position each time, so a position changed
// by other code between runs bends the path instead of being overwritten.
int MoveStep(EngineObject* target, uintptr_t* params, GameCore*, uint32_t)
{
    MoveParams p = Load<MoveParams>(params);
    // Acceleration is added before the move, so the first run already covers speed plus
    // acceleration. The new speed is stored for the next run.
    p.speed += p.acceleration;
    // The limit holds for accelerated moves alone; a constant speed above it is left as it is.
    if (p.acceleration > 0 && p.speed > p.limit)
        p.speed = p.limit;
    Store(params, p);

    double x = target->GetX();
    double y = target->GetY();
    if (x == p.endX && y == p.endY) {
        // already there
    } else if (x == p.endX) {
        // A remaining distance within one run's reach jumps to the end, so the exact comparison at
        // the bottom can succeed.
        if (std::fabs(std::trunc(y - p.endY)) <= p.speed)
            y = p.endY;
        else
            y = Toward(y, p.endY, p.speed);
    } else if (y == p.endY && std::fabs(std::trunc(x - p.endX)) > p.speed) {
        x = Toward(x, p.endX, p.speed);
    } else {
        // Handles slanted paths and also the last jump along a row. For an offset of 30 and 40 the
        // distance is 50, so a speed of 10 moves x by 6 and y by 8.
        const double n = std::trunc(std::sqrt((x - p.endX) * (x - p.endX) + (y - p.endY) * (y - p.endY)));
        // Since speed is not negative, n is above zero here and the divisions below are defined.
        if (n > p.speed) {
            const double dx = p.speed * (p.endX - x) / n;
            const double dy = p.speed * (p.endY - y) / n;
            x += dx;
            y += dy;
        } else {
            x = p.endX;
            y = p.endY;
        }
    }
    target->SetPosition(x, y);
    target->Invalidate();
    return (x == p.endX && y == p.endY) ? 1 : 0;
}

// ---- delay and wait ----

int DelayStep(EngineObject*, uintptr_t* params, GameCore*, uint32_t elapsed)
{
    // Elapsed time counts from the event's first run, not from its creation, so a delay in a group
    // step that has to wait starts when that step wakes.
    return elapsed >= Load<uint32_t>(params) ? 1 : 0;
}

struct WaitParams {
    // Time of the Wait call. Unlike Delay, the time spent suspended in a group therefore counts
    // towards the wait.
    uint32_t created;
    uint32_t milliseconds;
};

int WaitStep(EngineObject*, uintptr_t* params, GameCore* core, uint32_t)
{
    const WaitParams p = Load<WaitParams>(params);
    // Without a core the time is taken as the creation time, so the difference is 0 and the wait
    // does not end.
    const uint32_t now = core ? core->GetTime() : p.created;
    // The unsigned difference stays right when the millisecond clock wraps. The comparison is
    // strict: a wait of 100 made at 1000 is still running at 1100 and ends at 1101 or later.
    return now - p.created > p.milliseconds ? 1 : 0;
}

// ---- repeated message ----

struct RepeatParams {
    uint32_t interval;
    int32_t count;
    int32_t delivered;
    EngineMessage message;
};

int RepeatStep(EngineObject* target, uintptr_t* params, GameCore* core, uint32_t elapsed)
{
    RepeatParams p = Load<RepeatParams>(params);
    // Taken before any delivery, because the target cannot be asked for its id once a handler has
    // removed it.
    const uint32_t id = target->GetId();
    // Deliveries owed by now. The first run has elapsed 0 and sends nothing; with interval 100, a
    // run at 350 after one delivery owes 3 and sends two in a row to catch up.
    const int64_t due = elapsed / p.interval;
    // A count of zero or less sets no limit, so the repetition lasts until it is cancelled or the
    // receiver goes.
    while (p.delivered < due && (p.delivered < p.count || p.count <= 0)) {
        // Each delivery gets a fresh copy, so a change made to it by a handler does not reach the
        // next one.
        EngineMessage message = p.message;
        ++p.delivered;
        // Saved before the handler runs, so the record already counts this delivery whatever the
        // handler does.
        Store(params, p);
        target->OnMessage(message);
        // A handler that removed the receiver ends the deliveries.
        if (!StillThere(target, id, core))
            return 1;
    }
    return (p.count > 0 && p.delivered >= p.count) ? 1 : 0;
}

// ---- frame animation ----

struct AnimateParams {
    int32_t startFrame;
    int32_t mode;
    int32_t n;
    // Elapsed time at which modes 0 and 1 stop; 0 means they have no end.
    uint32_t end;
};

// Delays of `frames` frames from the current one, indices wrapping around.
uint32_t DelaysFromCurrent(const ImageHandle& handle, int64_t frames)
{
    const int count = handle.GetFrameCount();
    if (count <= 0 || frames <= 0)
        return 0;
    const int current = handle.GetCurrentFrame();
    // Full loops are added as multiples of the total, and just the remainder is walked. With 4
    // frames, current frame 3 and 6 frames asked, that is one whole loop plus the delays of frames
    // 3 and 0.
    uint64_t sum = static_cast<uint64_t>(frames / count) * handle.GetTotalDuration();
    for (int64_t k = 0; k < frames % count; ++k)
        sum += handle.GetFrameDelay(static_cast<int>((current + k) % count));
    // Caps the sum at the largest 32-bit value instead of letting it wrap to a short time.
    return static_cast<uint32_t>(std::min<uint64_t>(sum, UINT32_MAX));
}

// One step along the frame delays; invalidates when the frame changed.
void StepByTime(EngineObject* target, ImageHandle* handle, uint32_t elapsed, int startFrame)
{
    const int before = handle->GetCurrentFrame();
    handle->FrameAtTime(elapsed, startFrame);
    if (handle->GetCurrentFrame() != before)
        target->Invalidate();
}

int AnimateStep(EngineObject* target, uintptr_t* params, GameCore*, uint32_t elapsed)
{
    AnimateParams p = Load<AnimateParams>(params);
    ImageHandle* handle = target->GetDrawable();
    // With no usable image there is nothing to animate, so the event ends as done and its
    // completion message is still sent. This also keeps count above zero for the modulo below.
    if (handle == nullptr || !handle->IsCurrent() || handle->GetFrameCount() <= 0)
        return 1;
    const int count = handle->GetFrameCount();
    switch (p.mode) {
    case 0:
        StepByTime(target, handle, elapsed, p.startFrame);
        if (p.end != 0 && elapsed >= p.end) {
            // Finishes on the frame just before the start frame, the last one of a full loop. With
            // start 2 and 5 frames, (2 + 5 - 1) % 5 gives frame 1.
            handle->SetFrame(static_cast<int>((static_cast<int64_t>(p.startFrame) + count - 1) % count));
            target->Invalidate();
            return 1;
        }
        return 0;
    // Stops like mode 0 but leaves whichever frame the elapsed time has chosen.
    case 1:
        StepByTime(target, handle, elapsed, p.startFrame);
        return (p.end != 0 && elapsed >= p.end) ? 1 : 0;
    case 2:
        StepByTime(target, handle, elapsed, p.startFrame);
        if (p.n != 0 && elapsed >= static_cast<uint32_t>(p.n)) {
            handle->SetFrame(p.n);
            target->Invalidate();
            return 1;
        }
        return 0;
    case 3:
        // One-shot: the low 16 bits of n are the frame index, so 0x10003 shows frame 3.
        handle->SetFrame(p.n & 0xffff);
        target->Invalidate();
        return 1;
    case 4:
        // Advances one frame per run whatever the frame delays say, so the event's interval sets
        // the pace. An n of 3 gives three runs.
        handle->NextFrame();
        target->Invalidate();
        // Subtracts as unsigned, so that a count passing below the smallest int32_t wraps instead
        // of overflowing.
        p.n = static_cast<int32_t>(static_cast<uint32_t>(p.n) - 1);
        Store(params, p);
        return p.n == 0 ? 1 : 0;
    default:
        return 0;
    }
}

// ---- sound ----

struct SoundParams {
    // One byte more than the longest name PlaySoundLater accepts, for the terminating zero.
    char name[kLaterSoundNameLimit + 1];
    int32_t repeat;
    EngineMessage message;
};

int SoundStep(EngineObject*, uintptr_t* params, GameCore* core, uint32_t)
{
    const SoundParams p = Load<SoundParams>(params);
    MusicModule* music = core ? dynamic_cast<MusicModule*>(core->FindModule(CORVANE_MODULE_MUSIC)) : nullptr;
    // A message code of 0 means the caller asked for no message, so none is handed on. Without a
    // music module the event ends silently.
    if (music)
        music->PlaySound(p.name, p.repeat, p.message.code != 0 ? &p.message : nullptr);
    return 1;
}

// ---- removal ----

// The object travels by id: it may be gone (removed directly, or by an earlier removal)
// when the step runs, and the object module then ignores the id.
int RemoveStep(EngineObject*, uintptr_t* params, GameCore* core, uint32_t)
{
    uint32_t id = 0;
    std::memcpy(&id, params, sizeof id);
    if (id != 0 && core)
        core->PostEngineMessage(CORVANE_MODULE_OBJECT, OM_REMOVE_OBJECT, id, 0);
    return 1;
}

// ---- resize ----

struct ResizeParams {
    int32_t width;
    int32_t height;
    int32_t endWidth;
    int32_t endHeight;
    int32_t widthStep;
    int32_t heightStep;
};

// Moves by step and stops at the end without passing it: from 95 towards 100 by 10 gives 100. The
// sums are made in 64 bits so that large values cannot overflow before being cut.
int32_t StepToward(int32_t current, int32_t end, int32_t step)
{
    const int64_t next = current > end ? std::max<int64_t>(int64_t(current) - step, end)
                                       : std::min<int64_t>(int64_t(current) + step, end);
    return static_cast<int32_t>(next);
}

int ResizeStep(EngineObject* target, uintptr_t* params, GameCore*, uint32_t)
{
    ResizeParams p = Load<ResizeParams>(params);
    // Puts the target at the stored size before any stepping. On the first run this shows the
    // start size; a target that already has it takes its first step at once.
    if (target->GetWidth() != p.width || target->GetHeight() != p.height) {
        target->ResizeTo(p.width, p.height);
    } else {
        p.width = StepToward(p.width, p.endWidth, p.widthStep);
        p.height = StepToward(p.height, p.endHeight, p.heightStep);
        Store(params, p);
        target->ResizeTo(p.width, p.height);
    }
    target->Invalidate();
    return (p.width == p.endWidth && p.height == p.endHeight) ? 1 : 0;
}

// ---- flip ----

struct FlipParams {
    int32_t step;
    int32_t end;
    int32_t flag;  // 1 while the back image is shown
    ImageFrameInfo back;
    // Full width when Flip was called. Each run scales this value, not the current width, so
    // narrowing does not build up.
    int32_t width;
    int32_t angle;
};

int FlipStep(EngineObject* target, uintptr_t* params, GameCore*, uint32_t)
{
    auto* picture = dynamic_cast<PictureObject*>(target);
    if (picture == nullptr)
        return 1;
    FlipParams p = Load<FlipParams>(params);
    if (p.angle == 0) {
        picture->ResizeTo(p.width, picture->GetHeight());
    } else {
        // Cuts an overshoot so that the last run lands on the end angle. With step 40 and end 180
        // the angles are 0, 40, 80, 120, 160 and 180.
        p.angle = std::min(p.angle, p.end);
        const float c = std::cos(static_cast<float>(p.angle) * 3.1415927f / 180.0f);
        // The images change places when the cosine changes sign, where the picture is narrowest.
        // At 120 the cosine is -0.5: the back appears, and a width of 100 is drawn as 50. Past 270
        // the front returns.
        if ((c < 0 && p.flag == 0) || (c >= 0 && p.flag == 1)) {
            ImageFrameInfo shown{};
            picture->GetFrameInfo(&shown);
            picture->SetImage(p.back, 1);
            // The image just replaced is kept in back, so the next sign change can restore it.
            p.back = shown;
            p.flag = p.flag ? 0 : 1;
        }
        picture->ResizeTo(static_cast<double>(p.width) * std::fabs(c), picture->GetHeight());
    }
    picture->Invalidate();
    // Decided before the angle advances, so the end angle itself is drawn before the event
    // finishes.
    const bool done = p.angle >= p.end;
    if (!done)
        p.angle = static_cast<int32_t>(static_cast<int64_t>(p.angle) + p.step);
    Store(params, p);
    return done ? 1 : 0;
}

// ---- call ----

struct CallParams {
    // Must stay the first member: CallStep loads the function from the start of the parameter
    // words.
    LaterFunction function;
    // Aligned like the parameter words, so the function may read word-sized values from it in
    // place.
    alignas(uintptr_t) uint8_t data[kCallLaterDataLimit];
};

int CallStep(EngineObject*, uintptr_t* params, GameCore*, uint32_t)
{
    // The function gets the record's own copy, in place.
    LaterFunction function = Load<LaterFunction>(params);
    if (function)
        function(reinterpret_cast<uint8_t*>(params) + offsetof(CallParams, data));
    return 1;
}

}  // namespace

uint64_t ServiceObject::PostTimedEvent(EngineObject* target, uint32_t interval, TimedCallback callback,
                                       const void* params, size_t size, const EngineMessage* completion)
{
    GameCore* core = GetCore();
    ObjectModule* objects = GetObjectModule();
    // All refusals come before a record is taken from the pool, so a failed call leaves nothing to
    // free.
    if (core == nullptr || objects == nullptr || size > sizeof(TimedEvent::params))
        return 0;
    TimedEvent* event = objects->NewTimedEvent();
    if (event == nullptr)
        return 0;
    event->target = target;
    if (completion)
        event->completion = *completion;
    event->callback = callback;
    event->interval = interval;
    if (params && size)
        std::memcpy(event->params, params, size);
    // Read before posting, because from then on the record belongs to the module, which frees it
    // when the event ends.
    const uint64_t id = event->id;
    core->PostEngineMessage(CORVANE_MODULE_OBJECT, OM_ADD_TIMED_EVENT, MessageData(event), 0);
    return id;
}

uint64_t ServiceObject::PulseAlpha(EngineObject* target, double step, int32_t count, uint32_t interval,
                                   double upper, double lower, const EngineMessage* completion)
{
    if (target == nullptr)
        return 0;
    const PulseParams p{step, upper, lower, count};
    return PostTimedEvent(target, AtLeastMin(interval), PulseStep, &p, sizeof(p), completion);
}

uint64_t ServiceObject::RotateTo(EngineObject* target, double step, double endAngle, uint32_t interval,
                                 const EngineMessage* completion)
{
    if (target == nullptr)
        return 0;
    const RotateParams p{step, endAngle};
    return PostTimedEvent(target, AtLeastMin(interval), RotateStep, &p, sizeof(p), completion);
}

uint64_t ServiceObject::FadeTo(EngineObject* target, double step, double endAlpha, uint32_t interval,
                               const EngineMessage* completion)
{
    if (target == nullptr || step == 0)
        return 0;
    const double alpha = target->GetAlpha();
    // Refuses a fade that would lead away from its end, such as alpha 0.3 with step -0.1 and end
    // 0.5. The result is 0 and no completion message follows. An alpha equal to the end is
    // accepted and finishes on the first run.
    if ((step < 0 && alpha < endAlpha) || (step > 0 && alpha > endAlpha))
        return 0;
    const FadeParams p{step, endAlpha};
    return PostTimedEvent(target, AtLeastMin(interval), FadeStep, &p, sizeof(p), completion);
}

uint64_t ServiceObject::ShowLater(EngineObject* target, int show, const EngineMessage* completion)
{
    if (target == nullptr)
        return 0;
    const uint8_t flag = show ? 1 : 0;
    return PostTimedEvent(target, kMinTimedInterval, ShowStep, &flag, sizeof(flag), completion);
}

uint64_t ServiceObject::MoveTo(EngineObject* target, int32_t x, int32_t y, double speed, double acceleration,
                               double limit, const EngineMessage* completion)
{
    if (target == nullptr)
        return 0;
    MoveParams p{};
    // Signs are dropped because the direction comes from the end point, and fractions are cut:
    // -2.7 becomes 2.
    p.speed = std::fabs(std::trunc(speed));
    p.acceleration = std::fabs(std::trunc(acceleration));
    p.limit = std::fabs(std::trunc(limit));
    if (p.limit == 0)
        p.limit = kNoSpeedLimit;
    p.endX = x;
    p.endY = y;
    return PostTimedEvent(target, kMinTimedInterval, MoveStep, &p, sizeof(p), completion);
}

uint64_t ServiceObject::Delay(uint32_t milliseconds, const EngineMessage* completion)
{
    // The delay is also the interval: the first run sees elapsed 0, and the second, at least that
    // many milliseconds later, ends the event.
    return PostTimedEvent(nullptr, milliseconds, DelayStep, &milliseconds, sizeof(milliseconds), completion);
}

uint64_t ServiceObject::Wait(uint32_t milliseconds, const EngineMessage* completion)
{
    const WaitParams p{GetTime(), milliseconds};
    // Interval 0 has the clock checked on each pass of the module.
    return PostTimedEvent(nullptr, 0, WaitStep, &p, sizeof(p), completion);
}

uint64_t ServiceObject::RepeatMessage(uint32_t interval, int32_t count, const EngineMessage* message)
{
    // A zero interval is refused because RepeatStep divides by it.
    if (message == nullptr || interval == 0)
        return 0;
    EngineObject* target = FindObjectById(message->receiver);
    if (target == nullptr)
        return 0;
    const RepeatParams p{interval, count, 0, *message};
    return PostTimedEvent(target, interval, RepeatStep, &p, sizeof(p), nullptr);
}

uint64_t ServiceObject::Animate(PictureObject* target, int32_t mode, int32_t n, int32_t startFrame,
                                uint32_t interval, const EngineMessage* completion)
{
    if (target == nullptr)
        return 0;
    AnimateParams p{startFrame, mode, n, 0};
    ImageHandle* handle = target->GetDrawable();
    if (mode == 0) {
        const uint64_t total = handle ? handle->GetTotalDuration() : 0;
        // Loops times loop length: 3 loops of 800 ms end at 2400. Both -1 and 0 give 0, which
        // plays without end.
        p.end = n == -1 ? 0 : static_cast<uint32_t>(static_cast<uint64_t>(static_cast<uint32_t>(n)) * total);
    } else if (mode == 1) {
        const int64_t count = handle ? handle->GetFrameCount() : 0;
        // A negative n counts back from the frame count: with 8 frames, -1 means 7 frames onward
        // from the current one.
        p.end = handle ? DelaysFromCurrent(*handle, n >= 0 ? n : count + n) : 0;
    } else {
        p.end = static_cast<uint32_t>(n);
    }
    // Modes 0 to 2 pick frames by elapsed time and need frequent runs; the others use the caller's
    // interval exactly as given.
    const uint32_t used = (mode >= 0 && mode <= 2) ? kMinTimedInterval : interval;
    return PostTimedEvent(target, used, AnimateStep, &p, sizeof(p), completion);
}

uint64_t ServiceObject::PlaySoundLater(const char* name, int32_t repeat, const EngineMessage* completion)
{
    if (name == nullptr || std::strlen(name) > kLaterSoundNameLimit)
        return 0;
    // Zeroed first, so the name is terminated although the copy below leaves out its final zero.
    SoundParams p{};
    std::memcpy(p.name, name, std::strlen(name));
    p.repeat = repeat;
    if (completion)
        p.message = *completion;
    // The completion travels inside the parameters and goes to PlaySound, so the event itself gets
    // none; otherwise it would be sent as soon as the sound was started.
    return PostTimedEvent(nullptr, 0, SoundStep, &p, sizeof(p), nullptr);
}

uint64_t ServiceObject::RemoveLater(EngineObject* target, const EngineMessage* completion)
{
    if (target == nullptr)
        return 0;
    const uint32_t id = target->GetId();
    // Posted without a target, so cancelling the object's events does not cancel its removal.
    return PostTimedEvent(nullptr, kMinTimedInterval, RemoveStep, &id, sizeof id, completion);
}

uint64_t ServiceObject::ResizeTo(EngineObject* target, int32_t startWidth, int32_t startHeight, int32_t endWidth,
                                 int32_t endHeight, int32_t widthStep, int32_t heightStep,
                                 const EngineMessage* completion)
{
    if (target == nullptr)
        return 0;
    const ResizeParams p{startWidth, startHeight, endWidth, endHeight, widthStep, heightStep};
    return PostTimedEvent(target, kMinTimedInterval, ResizeStep, &p, sizeof(p), completion);
}

uint64_t ServiceObject::Flip(PictureObject* target, int32_t step, int32_t endAngle, const ImageFrameInfo& back,
                             uint32_t interval, const EngineMessage* completion)
{
    if (target == nullptr)
        return 0;
    FlipParams p{};
    p.step = step;
    p.end = endAngle;
    p.flag = 0;
    p.back = back;
    p.width = TruncToInt32(target->GetWidth());
    p.angle = 0;
    return PostTimedEvent(target, AtLeastMin(interval), FlipStep, &p, sizeof(p), completion);
}

uint64_t ServiceObject::CallLater(LaterFunction function, const void* data, uint32_t length)
{
    // Null data is accepted when length is 0; the function then finds a zeroed buffer.
    if (function == nullptr || length > kCallLaterDataLimit || (data == nullptr && length > 0))
        return 0;
    CallParams p{};
    p.function = function;
    if (length)
        std::memcpy(p.data, data, length);
    return PostTimedEvent(nullptr, kMinTimedInterval, CallStep, &p, sizeof(p), nullptr);
}
