#pragma once
// The table's trace: one entry for every unit a seated client sent or was sent,
// with the client's seat, the id, the seat the unit speaks of and its card count,
// described one line a unit. Times and session numbers stay out, so the same seed
// and the same client give the same trace.

#include "tools/gameserver/Transcript.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace gameserver {

struct TraceEntry {
    bool sent = false;    // by the server; else received from the client
    int32_t kind = 0;     // 0 request, 1 notification, 2 reply
    int32_t seat = -1;    // the client's seat, -1 while it sits nowhere
    int32_t id = 0;       // request or notification id, or reply code
    int32_t actor = -1;   // the seat that played, passed, got ready or sat down; -1 none
    int32_t cards = -1;   // the cards the unit carries (a play, the own hand); -1 none
    int32_t partnerCards = -1;       // a deal start's partner hand; -1 none
    std::vector<int32_t> cardIds;    // those cards
    Bytes data;                      // what the unit carried
    // The four hands as the table held them when the unit went out (deal starts,
    // plays and passes only).
    std::array<std::vector<int32_t>, 4> hands;
    bool hasHands = false;
};

// The entry of a request of a client at the seat.
TraceEntry TraceOfRequest(const RequestEntry& request, int32_t seat);
// The entry of a reply or notification to a client at the seat.
TraceEntry TraceOfSent(const SentEntry& sent, int32_t seat);

// "recv seat=0 request=221080 actor=0 cards=3", "send seat=0 notify=211040 cards=27
// partner=0", "send seat=0 reply=10".
std::string Describe(const TraceEntry& entry);

}  // namespace gameserver
