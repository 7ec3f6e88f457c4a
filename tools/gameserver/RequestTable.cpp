/*
 * Keeps one list of request specs, built on first use, and answers two questions from it: which
 * spec belongs to an id, and whether a body has an acceptable size. BuildTable fills the list
 * through Waited and Unwaited and adjusts single fields where a request differs from the usual
 * shape. FindRequest hands out a pointer into that list, and BodySizeMatches takes such a spec
 * together with the received bytes. The list is const after it is built, so lookups share it
 * without changing it.
 */
#include "tools/gameserver/RequestTable.h"

#include "platform/ByteOrder.h"

namespace gameserver {

namespace {

// Leaves altBodyBytes and the size word at their defaults, so the result accepts one fixed size
// unless the caller changes it before adding it. The name is kept as a pointer, so it must outlive
// the table, as a string literal does. dataBytes matters just for DefaultData::Zeros.
RequestSpec Waited(int32_t id, const char* name, int32_t body, int32_t code = kReplyOk,
                   DefaultData data = DefaultData::None, int32_t dataBytes = 0)
{
    RequestSpec spec;
    spec.id = id;
    spec.name = name;
    spec.bodyBytes = body;
    spec.wait = 1;
    spec.replyCode = code;
    spec.data = data;
    spec.dataBytes = dataBytes;
    return spec;
}

RequestSpec Unwaited(int32_t id, const char* name, int32_t body)
{
    RequestSpec spec;
    spec.id = id;
    spec.name = name;
    spec.bodyBytes = body;
    spec.wait = 0;
    // Replaces the default kReplyOk from RequestSpec, so a spec without a reply does not carry a
    // success code.
    spec.replyCode = 0;
    return spec;
}

std::vector<RequestSpec> BuildTable()
{
    std::vector<RequestSpec> t;
    t.push_back(Waited(201001, "version", 0, kReplyOk, DefaultData::VersionPair));
    // Has two accepted body sizes, 108 and 244, and its default reply code is 210200 rather than
    // kReplyOk.
    RequestSpec enter = Waited(200110, "enter game", 108, 210200, DefaultData::TableInfo);
    enter.altBodyBytes = 244;
    t.push_back(enter);
    t.push_back(Waited(201220, "enter match", 176, 210500, DefaultData::MatchSeat));
    t.push_back(Waited(201130, "deal running", 32, kReplyOk, DefaultData::RoomOptions));
    t.push_back(Waited(201140, "table record", 32, kReplyOk, DefaultData::TableSnapshot));
    t.push_back(Waited(201165, "ready, checked", 32));
    t.push_back(Waited(201303, "silver reward", 192));
    t.push_back(Waited(201125, "may I leave", 96));
    t.push_back(Waited(201300, "change table", 32));
    t.push_back(Waited(201302, "silver range", 32));
    t.push_back(Waited(200040, "safe box", 76, kReplyOk, DefaultData::Zeros, 32));
    t.push_back(Waited(200041, "take silver", 112));
    t.push_back(Waited(200042, "save silver", 112));
    t.push_back(Waited(200043, "protection", 76, kReplyOk, DefaultData::Zeros, 24));
    t.push_back(Waited(214010, "subsidy config", 320, kReplyOk, DefaultData::Zeros, 124));
    t.push_back(Waited(214000, "subsidy", 104, kReplyOk, DefaultData::Amount));
    t.push_back(Waited(214001, "subsidy 2", 136, kReplyOk, DefaultData::Amount));
    t.push_back(Unwaited(201160, "ready", 32));
    t.push_back(Unwaited(201161, "request 201161", 32));
    t.push_back(Unwaited(201221, "match request 201221", 32));
    t.push_back(Unwaited(201120, "leave", 96));
    t.push_back(Unwaited(201210, "request 201210", 128));
    t.push_back(Unwaited(201211, "chat", 128));
    t.push_back(Unwaited(201200, "call player", 40));
    t.push_back(Unwaited(201180, "request 201180", 36));
    t.push_back(Unwaited(201020, "net stats", 16));
    t.push_back(Unwaited(201162, "handler failure", 128));
    t.push_back(Unwaited(201230, "player detail", 32));
    t.push_back(Unwaited(201231, "match sign-up", 56));
    t.push_back(Unwaited(201232, "match withdrawal", 56));
    t.push_back(Unwaited(201212, "forced exit", 84));
    t.push_back(Unwaited(201213, "exit answer", 40));
    t.push_back(Unwaited(229560, "look-on permission", 40));
    t.push_back(Unwaited(214102, "request 214102", 428));
    t.push_back(Unwaited(214104, "request 214104", 428));
    t.push_back(Unwaited(214110, "request 214110", 380));
    // The card game's requests.
    RequestSpec gameData = Waited(229510, "game data", 20);
    gameData.sizeWordOffset = 16;  // GameDataHeader: the data length
    gameData.sizeScale = 1;
    // Overrides the 1 set by Waited, so code that tests wait must handle three values, not two.
    gameData.wait = -1;
    t.push_back(gameData);
    RequestSpec play = Waited(221080, "play", 64);
    // With 3 in the word at offset 60 the body must be 64 + 4 * 3 = 76 bytes.
    play.sizeWordOffset = 60;  // the play's card count
    play.sizeScale = 4;
    t.push_back(play);
    t.push_back(Waited(223000, "pass", 56));
    t.push_back(Waited(221070, "table command", 40));
    t.push_back(Unwaited(229550, "see cards", 32));
    t.push_back(Unwaited(400003, "user info", 48));
    return t;
}

}  // namespace

const std::vector<RequestSpec>& RequestTable()
{
    // Built by the first call and never changed after, which keeps the pointers returned by
    // FindRequest valid.
    static const std::vector<RequestSpec> table = BuildTable();
    return table;
}

const RequestSpec* FindRequest(int32_t id)
{
    // A linear scan in table order: the first entry with the id wins, so a second entry for the
    // same id would never be found.
    for (const RequestSpec& spec : RequestTable())
        if (spec.id == id)
            return &spec;
    return nullptr;
}

int32_t ExpectedBodyBytes(const RequestSpec& spec, const uint8_t* body, size_t size)
{
    // The word takes 4 bytes from its offset, so it is read only when the body reaches past them.
    // A 40-byte play gets the fixed 64 here, which it then fails to match.
    if (spec.sizeWordOffset < 0 || size < static_cast<size_t>(spec.sizeWordOffset) + 4)
        return spec.bodyBytes;
    // 64-bit arithmetic keeps a large count from overflowing before the range check below.
    int64_t word = GetI32(body + spec.sizeWordOffset);
    int64_t expected = spec.bodyBytes + spec.sizeScale * word;
    // For a play, a count of -1 gives 60, which is under the fixed 64 and is refused.
    if (expected < spec.bodyBytes || expected > INT32_MAX)
        return -1;  // a negative or absurd count fits no body
    return static_cast<int32_t>(expected);
}

bool BodySizeMatches(const RequestSpec& spec, const uint8_t* body, size_t size)
{
    if (spec.altBodyBytes >= 0 && size == static_cast<size_t>(spec.altBodyBytes))
        return true;
    int32_t expected = ExpectedBodyBytes(spec, body, size);
    // The sign is tested before the cast, because -1 turned into size_t would become a huge size
    // instead of a refusal.
    return expected >= 0 && size == static_cast<size_t>(expected);
}

}  // namespace gameserver
