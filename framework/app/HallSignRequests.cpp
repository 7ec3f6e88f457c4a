/*
 * Pairs sign requests with answers that arrive on another thread. Begin lists a request and gives
 * its token, Answer stores the sign under that token, and Wait blocks until this has happened or
 * time runs out. One mutex guards the list and the token counter. An answer that comes before
 * Wait, or after its timeout, is still kept for SignOf.
 */
#include "framework/app/HallSignRequests.h"

#include "framework/app/HallRecords.h"
#include "framework/util/GbkText.h"
#include "platform/ByteOrder.h"
#include "platform/GuiWait.h"

uint32_t HallSignRequests::Begin(int32_t userId)
{
    std::lock_guard<std::mutex> guard(lock_);
    uint32_t token = nextToken_++;
    // Skips 0 when the counter wraps.
    if (nextToken_ == 0) {
        nextToken_ = 1;
    }
    requests_.push_back({token, userId, {}, false});
    return token;
}

std::string HallSignRequests::Wait(uint32_t token, std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(lock_);
    // Searched afresh at each check, because Begin may move the list's elements while the wait has
    // released the lock.
    auto find = [this, token]() -> Request* {
        for (Request& request : requests_) {
            if (request.token == token) {
                return &request;
            }
        }
        return nullptr;
    };
    bool done = platform::GuiWaitFor(answered_, lock, timeout, [&] {
        Request* request = find();
        // An unlisted token ends the wait at once, with an empty result.
        return !request || request->answered;
    });
    Request* request = find();
    return done && request ? request->sign : std::string();
}

bool HallSignRequests::Answer(const uint8_t* record, size_t length)
{
    // The record must reach the token's end, 272 bytes; the trailing reserved words may be absent.
    if (!record || length < offsetof(HallSignAnswer, token) + 4) {
        return false;
    }
    int32_t userId = GetI32(record);
    uint32_t token = GetU32(record + offsetof(HallSignAnswer, token));
    std::string_view sign =
        FieldText(reinterpret_cast<const char*>(record) + offsetof(HallSignAnswer, sign), sizeof(HallSignAnswer::sign));
    std::lock_guard<std::mutex> guard(lock_);
    for (Request& request : requests_) {
        if (request.token == token && request.userId == userId) {
            request.sign = std::string(GbkCut(sign, sizeof(HallSignAnswer::sign) - 1));
            request.answered = true;
            // All waiters share one condition variable, so waking just one could miss the right
            // one.
            answered_.notify_all();
            return true;
        }
    }
    return false;
}

size_t HallSignRequests::Count() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return requests_.size();
}

std::string HallSignRequests::SignOf(uint32_t token) const
{
    std::lock_guard<std::mutex> guard(lock_);
    for (const Request& request : requests_) {
        if (request.token == token) {
            return request.sign;
        }
    }
    return {};
}
