#pragma once
// The sign requests made to the hall. Each gets a token that travels instead of its
// address; the requests stay listed until the application goes. The wait bar hands the
// hall's answers in from the communication thread; the GUI thread waits for them.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class HallSignRequests {
public:
    // A new waiting request for the user; its token (never 0).
    uint32_t Begin(int32_t userId);
    // Waits up to the timeout (a GUI wait) for the answer; the sign, or empty. The
    // request stays listed, no longer waiting.
    std::string Wait(uint32_t token, std::chrono::milliseconds timeout);
    // A deciphered answer {+0 user id, +8 sign, +268 token}: taken only for a listed
    // token and the same user id; wakes the request when it still waits.
    bool Answer(const uint8_t* record, size_t length);

    size_t Count() const;
    // The sign a request holds so far (empty when none came).
    std::string SignOf(uint32_t token) const;

private:
    struct Request {
        uint32_t token;
        int32_t userId;
        std::string sign;
        bool answered = false;
    };

    mutable std::mutex lock_;
    std::condition_variable answered_;
    std::vector<Request> requests_;
    uint32_t nextToken_ = 1;
};
