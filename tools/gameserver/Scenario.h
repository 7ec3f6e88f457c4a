#pragma once
// A scenario: how the server answers and what it does on its own, one directive a
// line (see ParseScenario).

#include "tools/gameserver/ServerRecords.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace gameserver {

// Bytes to send; with echo the request's body comes first.
struct DataSpec {
    bool echo = false;
    Bytes bytes;
};

// One-shot damage to what the server sends next.
enum class FaultKind {
    WrongCrc,     // the CRC word does not match
    NoCrc,        // CRC flag and word 0
    Length,       // the length prefix is value
    BodyLength,   // the body length word is above L - 56
    Kind,         // the unit kind is value
    SerialZero,   // request serial 0
    SkipChunk,    // chunk numbers start at 2
    RepeatChunk,  // the first unit goes out twice
    SerialAbove,  // the request serial is one above the right one
    Split,        // the first unit in two writes
    Trickle,      // the message byte by byte
    Coalesce,     // held back and written with the next message in one write
    Late,         // sent value ms later
    NoReply,      // not sent at all
    CloseInside,  // half of the first unit, then the connection closes
    ShortData,    // a notification's data cut to value bytes before it is encoded
};

struct Fault {
    FaultKind kind = FaultKind::WrongCrc;
    int32_t value = 0;
    bool replyOnly = false;  // next-reply rather than next-unit
};

// A notification to send: to the session at hand or to every session.
struct NotifySpec {
    int32_t id = 0;
    bool toAll = false;
    DataSpec data;
};

// A standing rule for one request id.
struct RequestRule {
    enum class Action { Reply, DefaultReply, Silent, Notify };
    Action action = Action::DefaultReply;
    int32_t code = 0;
    DataSpec data;
    int32_t delayMs = 0;
    NotifySpec notify;
};

// A step each session runs once: at a time after the greeting, or after a request
// was answered (or taken, when it gets no reply), optionally some ms later.
struct Step {
    enum class Trigger { At, After };
    enum class Action { Notify, Close, Fault };
    Trigger trigger = Trigger::At;
    int32_t afterId = 0;
    int32_t delayMs = 0;
    Action action = Action::Notify;
    NotifySpec notify;
    Fault fault;
    int line = 0;
};

// A hook on the table's units, acting once so many plays (221170) went out.
struct TableFaultOptions {
    enum class Action { None, Stop, WrongCrc, ShortPlay, Drop };
    Action action = Action::None;
    int32_t afterPlays = 0;  // the plays that go out unharmed first (1 or more)
    int32_t shortBytes = 0;  // ShortPlay: the data bytes the play keeps
};

struct Scenario {
    int32_t versionMajor = 2;
    int32_t versionMinor = 0;
    int32_t roomOptions = 0;      // the word of reply 201130
    int32_t amount = 1000;        // the word of the subsidy replies
    bool compress = false;
    int keyIndex = 2;
    bool refuseConnections = false;
    bool closeBeforeGreeting = false;
    std::map<int32_t, RequestRule> rules;
    std::vector<Step> steps;
    TableFaultOptions tableFaults;
};

// Directives (numbers decimal or 0x, texts in double quotes, UTF-8 in the file and
// GBK on the wire, '#' starts a comment):
//   version MAJOR MINOR        room-options N        amount N
//   compress on|off            key INDEX             refuse        connect close
//   on ID reply CODE [DATA]    on ID silent          on ID delay MS [reply CODE [DATA]]
//   on ID notify NID [all] [DATA]
//   at MS ACTION               after ID [wait MS] ACTION
//   after-plays N stop|drop|crc|short BYTES   (the table's units once N plays went out:
//       silence, the connection closed, a wrong CRC on the next notification, the next
//       play cut to BYTES)
// ACTION: notify NID [all] [DATA] | close | fault next-unit|next-reply KIND [N]
// KIND: crc no-crc length N body-length kind N serial-zero skip-chunk repeat-chunk
//       serial-above split trickle coalesce late MS no-reply close-inside short N
// DATA pieces: words N... | int64 N... | text N "..." | zero N | hex DIGITS |
//       file PATH | pad N | cut N | echo | table-info | table-snapshot | deal-start |
//       deal-result | play-record | look-on N | net-player USER SEAT "NAME" |
//       player USER SEAT "NAME"
// Relative file paths are taken from baseFolder. False with "FILE:LINE: reason".
bool ParseScenario(const std::string& text, const std::string& fileName, const std::string& baseFolder,
                   Scenario& out, std::string& error);
bool LoadScenario(const std::string& diskPath, Scenario& out, std::string& error);

}  // namespace gameserver
