/*
 * Turns requests and sent messages into trace entries and words an entry as one line.
 * TraceOfRequest and TraceOfSent copy the unit's data, then pick by id the fields to read at the
 * offsets of the table records. Ids without a case keep the defaults of -1, which Describe leaves
 * out of the line. TakePlay serves both directions, because a play request and a play notification
 * are read as the same record.
 */
#include "tools/gameserver/TableTrace.h"

#include "framework/util/BoundedBytes.h"
#include "rules/TableRecords.h"

#include <algorithm>
#include <cstddef>

namespace gameserver {

namespace {

// The valid ids of a list of n card entries from offset.
std::vector<int32_t> IdsAt(const BoundedBytes& in, size_t offset, int n)
{
    // Ids outside 0 to 107 are dropped, so the list can be shorter than n; the callers therefore
    // take their card counts from the list and not from n.
    std::vector<int32_t> ids;
    for (int i = 0; i < n; ++i) {
        const int32_t id = in.I32(offset + 4 * static_cast<size_t>(i));
        if (id >= 0 && id < 108)
            ids.push_back(id);
    }
    return ids;
}

// The combo is nested in the play record, so both offsets add the field's place in the combo to
// the combo's place in the record.
constexpr size_t kPlayCountAt = offsetof(PlayRecord, play) + offsetof(CardCombo, count);
constexpr size_t kPlayIdsAt = offsetof(PlayRecord, play) + offsetof(CardCombo, cards);

void TakePlay(const BoundedBytes& in, TraceEntry& e)
{
    e.actor = in.I32(offsetof(PlayRecord, seat));
    // The count comes out of the message itself, so it is held to the range of a combo before it
    // drives the loop: -3 becomes 0, and a number too large becomes kComboMaxCards.
    const int count = std::clamp(in.I32(kPlayCountAt), 0, kComboMaxCards);
    e.cardIds = IdsAt(in, kPlayIdsAt, count);
    e.cards = static_cast<int32_t>(e.cardIds.size());
}

}  // namespace

TraceEntry TraceOfRequest(const RequestEntry& request, int32_t seat)
{
    TraceEntry e;
    e.kind = 0;
    e.seat = seat;
    e.id = request.id;
    e.data = request.body;
    const BoundedBytes in(request.body.data(), request.body.size());
    switch (request.id) {
    case 221080: TakePlay(in, e); break;
    case 223000: e.actor = in.I32(offsetof(PassRecord, seat)); break;
    case 200110:
    case 201160: e.actor = in.I32(request.id == 200110 ? 20 : 12); break;
    default: break;
    }
    return e;
}

TraceEntry TraceOfSent(const SentEntry& sent, int32_t seat)
{
    TraceEntry e;
    e.sent = true;
    e.kind = sent.kind;
    e.seat = seat;
    e.id = sent.word1;
    e.data = sent.data;
    // word1 is a notification id only for kind 1. A reply code that happened to equal one of the
    // ids below must not have its data read as that record.
    if (sent.kind != 1)
        return e;
    const BoundedBytes in(sent.data.data(), sent.data.size());
    switch (sent.word1) {
    case 221170: TakePlay(in, e); break;
    case 223100: e.actor = in.I32(offsetof(PassRecord, seat)); break;
    case 201160: e.actor = in.I32(12); break;
    case 211011: e.actor = in.I32(16); break;
    case 211160: {
        // The cards of the snapshot whose ids the viewer sees, its own and its partner's.
        std::vector<int32_t> partner;
        for (size_t i = 0; i < 108; ++i) {
            const auto card = in.Record<CardRecord>(offsetof(TableSnapshot, cards) + i * sizeof(CardRecord));
            if (card.state != 1 || card.id < 0 || card.id >= 108 || seat < 0)
                continue;
            // Ownership is compared with the viewer's seat only; a visible card of another owner
            // is counted as the partner's, which relies on the snapshot showing no third hand.
            if (card.owner == seat)
                e.cardIds.push_back(card.id);
            else
                partner.push_back(card.id);
        }
        // Counted before the partner's ids are appended, so cards also marks the split in cardIds:
        // with 27 own cards, entries 0 to 26 are the viewer's and the partner's start at 27.
        e.cards = static_cast<int32_t>(e.cardIds.size());
        e.partnerCards = static_cast<int32_t>(partner.size());
        e.cardIds.insert(e.cardIds.end(), partner.begin(), partner.end());
        break;
    }
    case 211040: {
        e.cardIds = IdsAt(in, offsetof(DealStartRecord, hand), kHandSize);
        e.cards = static_cast<int32_t>(e.cardIds.size());
        // A partner hand without valid ids gives a count of 0, not -1, so the line still shows
        // "partner=0".
        const std::vector<int32_t> partner = IdsAt(in, offsetof(DealStartRecord, partnerHand), kHandSize);
        e.partnerCards = static_cast<int32_t>(partner.size());
        e.cardIds.insert(e.cardIds.end(), partner.begin(), partner.end());
        break;
    }
    default: break;
    }
    return e;
}

std::string Describe(const TraceEntry& e)
{
    static const char* const kinds[] = {"request", "notify", "reply"};
    std::string line = e.sent ? "send" : "recv";
    // The clamp keeps the index inside the three names; a kind above 2 is worded as a reply.
    line += " seat=" + std::to_string(e.seat) + " " + kinds[std::clamp(e.kind, 0, 2)] + "=" + std::to_string(e.id);
    // Only negative values mean none, so seat 0 and a count of 0 are printed.
    if (e.actor >= 0)
        line += " actor=" + std::to_string(e.actor);
    if (e.cards >= 0)
        line += " cards=" + std::to_string(e.cards);
    if (e.partnerCards >= 0)
        line += " partner=" + std::to_string(e.partnerCards);
    return line;
}

}  // namespace gameserver
