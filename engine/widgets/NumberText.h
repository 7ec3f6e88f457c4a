#pragma once
// Bitmap-font text that shows an integer, optionally followed by a suffix, with digit
// glyphs from one image; it can count up or down to a target as a timed action.

#include "engine/widgets/BitmapFontText.h"

#include <string>

struct TimedEvent;

class NumberText : public BitmapFontText {
public:
    NumberText() = default;
    ~NumberText() override = default;

    // Digit glyphs 0 to 9 from frames 0 to 9 of the image; the cell is two digits wide.
    virtual void CreateDigits(const char* imageName, uint32_t flags);
    virtual int32_t GetValue() { return value_; }
    virtual void SetValue(int32_t value);
    // Shown from the next refresh on.
    virtual void SetSuffix(const char* suffix);
    virtual void ClearSuffix();
    virtual void AddValue(int32_t delta);
    virtual void Refresh();
    // Steps the value toward the target every interval (0: the shortest interval); the
    // completion message, when given, is sent when the target is reached. The action's
    // id, or 0 when the object module has no record to give.
    virtual uint64_t CountTo(int32_t target, int32_t step, uint32_t intervalMs, const EngineMessage* completion);
    // Cancels every timed action of this object.
    virtual void StopCounting();

    const std::string& GetSuffix() const { return suffix_; }

    // One run of a counting action: params[0] the target, params[1] the step.
    static int CountStep(EngineObject* target, uintptr_t* params, GameCore* core, uint32_t elapsed);

private:
    int32_t value_ = 0;
    std::string suffix_;
};
