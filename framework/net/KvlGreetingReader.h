#pragma once
// The other side's greeting on a connection that waits for it: an int32 length and
// that many bytes, taken from the front of the received pieces, however they are cut.
// What follows it in the same piece is the first unit.

#include <cstddef>
#include <cstdint>

class KvlGreetingReader {
public:
    static constexpr size_t kMaxGreeting = 4096;
    enum class State { Waiting, Done, Refused };

    void Reset();
    // Takes the greeting's bytes from the front; answers how many of them it took.
    // A refused length takes every byte: the stream behind it cannot be framed.
    size_t Take(const uint8_t* bytes, size_t length);
    State GetState() const { return state_; }
    int32_t DeclaredLength() const { return declared_; }

private:
    State state_ = State::Waiting;
    uint8_t prefix_[4] = {};
    size_t prefixHeld_ = 0;
    int32_t declared_ = 0;
    size_t bodyLeft_ = 0;
};
