/*
 * Feeds small scenario texts to ParseScenario and compares what comes out: request rules keyed by
 * id, steps in file order, table fault settings and the payload bytes built from data pieces.
 * Accepted text mostly goes through the Parse helper, which records a failure itself and hands
 * back the Scenario to inspect. The tests for file data and for bad lines call ParseScenario
 * directly, because one needs a folder and the other the error text. Payloads are checked at byte
 * level, with integers stored low byte first.
 */
#include "tools/gameserver/Scenario.h"

#include "tests/support/TempFolder.h"

#include "platform/ByteOrder.h"
#include "platform/Files.h"

#include <gtest/gtest.h>

namespace gameserver {
namespace {

// Scenario files are UTF-8; narrow literals here are GBK, so texts come as u8.
std::string Utf8(const char8_t* text)
{
    // A u8 literal is an array of char8_t, which does not convert to std::string by itself.
    // Reading it through a char pointer is allowed and leaves the UTF-8 bytes unchanged; the copy
    // stops at the first zero byte.
    return reinterpret_cast<const char*>(text);
}

Scenario Parse(const std::string& text)
{
    Scenario s;
    std::string error;
    // EXPECT rather than ASSERT, since ASSERT needs a function returning void. After a failed
    // parse the caller therefore still gets whatever was filled in, and its own checks run as
    // well.
    EXPECT_TRUE(ParseScenario(text, "s.txt", "", s, error)) << error;
    return s;
}

TEST(ScenarioTest, TheIssueExampleParses)
{
    Scenario s = Parse(Utf8(u8R"(# a scenario
version 2 0
on 200110 reply 210200 table-info
on 201125 reply 210085 words 30
on 200042 reply 60092 words 500 200
on 201300 silent
on 201001 delay 3000
after 200110 notify 211400 zero 32 text 256 "欢迎"
at 500 fault next-unit crc
after 201001 close
)"));
    EXPECT_EQ(s.versionMajor, 2);
    // The five lines starting with "on" have different ids, so they give five rules; "after" and
    // "at" lines go to steps. The count comes before the lookups below because operator[] on a map
    // adds a missing id.
    ASSERT_EQ(s.rules.size(), 5u);
    EXPECT_EQ(s.rules[200110].code, 210200);
    EXPECT_EQ(s.rules[200110].data.bytes.size(), 1096u);
    EXPECT_EQ(s.rules[200042].data.bytes.size(), 8u);
    // Each word takes four bytes, so the second number, 200, starts at offset 4 of the eight.
    EXPECT_EQ(GetI32(s.rules[200042].data.bytes.data() + 4), 200);
    EXPECT_EQ(s.rules[201300].action, RequestRule::Action::Silent);
    // A delay alone does not replace the answer: the action stays DefaultReply and only delayMs
    // changes.
    EXPECT_EQ(s.rules[201001].action, RequestRule::Action::DefaultReply);
    EXPECT_EQ(s.rules[201001].delayMs, 3000);
    // Steps keep the order of their lines, whatever their trigger or time. ASSERT stops the test
    // here if one is missing, before the indexes below are used.
    ASSERT_EQ(s.steps.size(), 3u);
    EXPECT_EQ(s.steps[0].trigger, Step::Trigger::After);
    // 32 zero bytes followed by a 256-byte text field make 288, so the text starts at offset 32.
    EXPECT_EQ(s.steps[0].notify.data.bytes.size(), 288u);
    // UTF-8 in the file, GBK on the wire (the literal here is GBK too).
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(s.steps[0].notify.data.bytes.data() + 32)), "欢迎");
    // Guards the check above: two characters of two bytes each are 4 in GBK, while UTF-8 would
    // need 6. If the compiler stored plain literals in another encoding, this line would show it.
    EXPECT_EQ(std::string("欢迎").size(), 4u);
    EXPECT_EQ(s.steps[1].fault.kind, FaultKind::WrongCrc);
    // The time of an "at" step is kept in delayMs.
    EXPECT_EQ(s.steps[1].delayMs, 500);
    EXPECT_EQ(s.steps[2].action, Step::Action::Close);
}

// The spec is only the data part of a line; bytes is the exact payload it must produce, length
// included.
struct DataCase {
    const char* spec;
    std::vector<uint8_t> bytes;
};

TEST(ScenarioTest, DataPiecesMakeTheirBytes)
{
    // Covers number ranges as well as sizes: 0xFFFFFFFF is accepted as a 32-bit pattern and gives
    // the same bytes as -1, and int64 puts its low half first. Pad and cut act on what has been
    // built so far: "words 7 8" is eight bytes and "cut 5" keeps the first five.
    const DataCase cases[] = {
        {"words 1 -1 0x10", {1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x10, 0, 0, 0}},
        {"words 0xFFFFFFFF", {0xFF, 0xFF, 0xFF, 0xFF}},
        {"int64 0x100000002", {2, 0, 0, 0, 1, 0, 0, 0}},
        {"text 4 \"ab\"", {'a', 'b', 0, 0}},
        {"text 2 \"ab\"", {'a', 'b'}},  // exactly the field: no zero
        {"zero 3 hex 0aFF", {0, 0, 0, 0x0A, 0xFF}},
        {"words 7 pad 6", {7, 0, 0, 0, 0, 0}},
        {"words 7 8 cut 5", {7, 0, 0, 0, 8}},
        {"words 1 pad 2", {1, 0, 0, 0}},  // pad never cuts
    };
    for (const DataCase& c : cases) {
        SCOPED_TRACE(c.spec);
        Scenario s = Parse(std::string("on 1 reply 10 ") + c.spec);
        EXPECT_EQ(s.rules[1].data.bytes, c.bytes);
    }
    Scenario records = Parse("on 1 reply 10 table-snapshot deal-start deal-result play-record look-on 1");
    // The pieces are joined without gaps, so the lengths simply add up, here to 9196 bytes.
    EXPECT_EQ(records.rules[1].data.bytes.size(), 6076u + 532 + 976 + 320 + 60 + 136 + 1096);
    // A notify written under "on" belongs to that request's rule and is found in its notify
    // member, not among the steps.
    EXPECT_TRUE(Parse("on 201211 notify 201210 all echo words 1").rules[201211].notify.data.echo);
    Scenario players = Parse(Utf8(u8"after 1 notify 211011 net-player 501 2 \"新来\" player 502 3 \"x\""));
    const Bytes& p = players.steps[0].notify.data.bytes;
    // The first record takes 136 bytes and the second 320. ASSERT is needed because the reads
    // below use raw offsets into this buffer.
    ASSERT_EQ(p.size(), 136u + 320u);
    EXPECT_EQ(GetI32(p.data()), 501);
    EXPECT_EQ(GetI32(p.data() + 16), 2);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(p.data() + 36)), "新来");
    EXPECT_EQ(GetI32(p.data() + 136), 502);
    // The two records have different layouts: the seat is at offset 16 in the first but 144 in the
    // second, and the name at 36 and 20. Offsets for the second are counted from 136, where it
    // starts.
    EXPECT_EQ(GetI32(p.data() + 136 + 144), 3);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(p.data() + 136 + 20)), "x");
}

TEST(ScenarioTest, TableHooksCountPlays)
{
    using Action = gameserver::TableFaultOptions::Action;
    struct Case {
        const char* line;
        Action action;
        int32_t afterPlays;
        int32_t shortBytes;
    };
    // Only "short" carries a byte count, and 0 is a valid one; the other actions leave shortBytes
    // at 0.
    const Case cases[] = {
        {"after-plays 4 stop", Action::Stop, 4, 0},
        {"after-plays 1 drop", Action::Drop, 1, 0},
        {"after-plays 3 crc", Action::WrongCrc, 3, 0},
        {"after-plays 2 short 32", Action::ShortPlay, 2, 32},
        {"after-plays 2 short 0", Action::ShortPlay, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const gameserver::TableFaultOptions hook = Parse(c.line).tableFaults;
        EXPECT_EQ(hook.action, c.action);
        EXPECT_EQ(hook.afterPlays, c.afterPlays);
        EXPECT_EQ(hook.shortBytes, c.shortBytes);
    }
    // Without an after-plays line the action stays None.
    EXPECT_EQ(Parse("").tableFaults.action, Action::None);
}

TEST(ScenarioTest, AFileGoesInWhole)
{
    testing_support::TempFolder folder;
    ASSERT_TRUE(platform::WriteWholeFile(folder / "data.bin", std::string("\x01\x02\x03", 3)));
    Scenario s;
    std::string error;
    // The fourth argument is the folder in which the relative name data.bin is looked up; Parse
    // cannot supply one.
    ASSERT_TRUE(ParseScenario("on 1 reply 10 file data.bin words 4", "s.txt", folder.Path(), s, error)) << error;
    // Three file bytes are followed directly by the word 4, with no alignment: 3 + 4 = 7 bytes.
    EXPECT_EQ(s.rules[1].data.bytes, (std::vector<uint8_t>{1, 2, 3, 4, 0, 0, 0}));
}

// The reason is a fragment that may stand anywhere in the message, so wording around it can change
// without breaking a case.
struct BadLine {
    const char* text;
    const char* reason;
};

TEST(ScenarioTest, ABadLineNamesFileAndLine)
{
    // Several cases sit just past a limit: 0x1FFFFFFFF needs 33 bits, key 300 exceeds 255, and two
    // text bytes do not fit a field of one.
    const BadLine cases[] = {
        {"versio 2 0", "unknown directive 'versio'"},
        {"version 2", "version needs a number"},
        {"on x reply 10", "on needs a request id"},
        {"on 1", "on ID needs reply, silent, delay or notify"},
        {"on 1 reply", "reply needs a code"},
        {"on 1 reply 10 words", "words needs at least one number"},
        {"on 1 reply 10 words 0x1FFFFFFFF", "words takes 32-bit numbers"},
        {"on 1 reply 10 text 1 \"ab\"", "text of 2 bytes does not fit its field of 1"},
        {"on 1 reply 10 text 4 \"ab", "unterminated text"},
        {"on 1 reply 10 hex abc", "hex needs an even number of hexadecimal digits"},
        {"on 1 reply 10 zero -1", "zero needs a byte count from 0 to 16777216"},
        {"on 1 reply 10 file missing.bin", "cannot read"},
        {"on 1 reply 10 echo echo", "echo must be the first data piece"},
        {"on 1 reply 10 bogus", "unknown data piece 'bogus'"},
        {"on 1 reply 10 net-player 1 2", "net-player needs a user id, a seat and a quoted name"},
        {"on 1 silent extra", "unexpected text after the rule"},
        {"on 1 delay -5", "a delay needs 0 ms or more"},
        {"compress maybe", "compress needs on or off"},
        {"key 300", "key needs an index from 0 to 255"},
        {"at 10 explode", "a step needs notify, close or fault"},
        {"at 10 fault crc", "fault needs next-unit or next-reply"},
        {"at 10 fault next-unit length", "fault length needs a number"},
        {"at 10 fault next-unit melt", "unknown fault 'melt'"},
        {"at 10 fault next-unit late -1", "fault late needs a delay of 0 ms or more"},
        {"at 10 fault next-unit short -1", "fault short needs a byte count of 0 or more"},
        {"after 201001 wait x close", "a delay needs 0 ms or more"},
        {"after-plays 0 stop", "after-plays needs a count of 1 or more"},
        {"after-plays 2 melt", "after-plays N needs stop, drop, crc or short"},
        {"after-plays 2 short -1", "short needs a byte count of 0 or more"},
        {"after-plays 2 drop now", "unexpected text after after-plays"},
        {"\"quoted\" 1", "a line must start with a directive"},
    };
    for (const BadLine& c : cases) {
        SCOPED_TRACE(c.text);
        Scenario s;
        std::string error;
        // A comment and an empty line come first, so the bad line is the third; this proves that
        // skipped lines are counted too. The folder does not exist, which makes the missing.bin
        // case fail on reading.
        EXPECT_FALSE(ParseScenario(std::string("# first\n\n") + c.text + "\n", "bad.txt", "/nonexistent", s,
                                   error));
        // rfind with position 0 can match only at the start, so this tests for a prefix.
        EXPECT_EQ(error.rfind("bad.txt:3: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace gameserver
