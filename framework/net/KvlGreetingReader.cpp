/*
 * Counts off a length-prefixed greeting at the start of a stream, across any cuts; the body is not
 * stored.
 */
#include "framework/net/KvlGreetingReader.h"

#include "platform/ByteOrder.h"

#include <algorithm>

void KvlGreetingReader::Reset()
{
    *this = KvlGreetingReader();
}

size_t KvlGreetingReader::Take(const uint8_t* bytes, size_t length)
{
    if (state_ != State::Waiting || !bytes)
        return 0;
    size_t taken = 0;
    // With a length of 6, a first piece of 3 bytes is taken whole; from a next piece of 10, one
    // prefix byte and 6 body bytes are taken, so Take answers 7 and 3 remain.
    if (prefixHeld_ < 4) {
        size_t n = std::min(length, 4 - prefixHeld_);
        std::copy(bytes, bytes + n, prefix_ + prefixHeld_);
        prefixHeld_ += n;
        taken = n;
        if (prefixHeld_ < 4)
            return taken;
        declared_ = GetI32(prefix_);
        if (declared_ < 0 || static_cast<size_t>(declared_) > kMaxGreeting) {
            state_ = State::Refused;
            return length;
        }
        bodyLeft_ = static_cast<size_t>(declared_);
    }
    size_t n = std::min(length - taken, bodyLeft_);
    bodyLeft_ -= n;
    taken += n;
    if (bodyLeft_ == 0)
        state_ = State::Done;
    return taken;
}
