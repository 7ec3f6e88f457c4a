#pragma once
// What the take dialog asks of the object named "InputBar": show the protection key pad
// for a challenge and hand back the pad's answer. An "InputBar" without this interface
// shows nothing and answers 0.

#include <cstdint>

class ProtectionKeyPadHost {
public:
    virtual ~ProtectionKeyPadHost() = default;
    // show 0 hides the pad. mode 0: the take dialog asked; 1: the input bar itself.
    virtual void ShowProtectionKeyPad(int show, int32_t challenge, int32_t mode) = 0;
    virtual int32_t GetProtectionAnswer() = 0;
};
