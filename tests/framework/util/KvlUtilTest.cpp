/*
 * Exercises the small utilities: powers of two, hex text, the daily log, the recursive lock, text
 * shortening, system flags and network addresses. The log's base name and flags are shared by the
 * whole process and set by KvlLogOpen, so the log tests make a temporary program folder first and
 * put "KVLLog" with the default flags back at the end. The threaded tests join their writers
 * before they read a file, because the counts hold only once the writing is over.
 */
#include "framework/util/CriticalSection.h"
#include "framework/util/KvlLog.h"
#include "framework/util/KvlUtil.h"

#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/headless/FixedNetworkInfo.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <thread>
#include <vector>

namespace {

TEST(KvlUtil, IntLog2AndPow2)
{
    // The logarithm rounds down: 1023 lies between 512 and 1024 and gives 9. Zero and negative
    // numbers give 0 instead of failing.
    struct Case {
        int n, log2;
    } cases[] = {{-5, 0}, {0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {1023, 9}, {1024, 10}, {INT_MAX, 30}};
    for (const Case& c : cases) {
        EXPECT_EQ(IntLog2(c.n), c.log2) << c.n;
    }
    // A negative exponent gives 1, the same as exponent 0.
    EXPECT_EQ(Pow2(-1), 1);
    EXPECT_EQ(Pow2(0), 1);
    EXPECT_EQ(Pow2(1), 2);
    EXPECT_EQ(Pow2(30), 1 << 30);
    EXPECT_EQ(Pow2(31), INT_MAX);  // saturates instead of overflowing
    EXPECT_EQ(Pow2(1000), INT_MAX);
}

TEST(KvlUtil, MakeRandomHexIdOnlyFillsAnEmptyText)
{
    // The zeroed buffer matters: a text that is already there makes the call return false and stay
    // as it is, as the second call on id shows. 30 digits and the ending zero fit into the 32
    // bytes.
    char id[32] = {};
    ASSERT_TRUE(MakeRandomHexId(id));
    EXPECT_EQ(std::strlen(id), 30u);
    for (int i = 0; i < 30; ++i)
        EXPECT_TRUE(std::strchr("0123456789abcdef", id[i]) != nullptr) << id;
    char copy[32];
    std::memcpy(copy, id, sizeof id);
    EXPECT_FALSE(MakeRandomHexId(id));
    EXPECT_EQ(std::memcmp(copy, id, sizeof id), 0);
    char other[32] = {};
    ASSERT_TRUE(MakeRandomHexId(other));
    EXPECT_STRNE(id, other);

    std::string hex;
    const unsigned char bytes[] = {0x00, 0x0f, 0xab};
    BytesToHex(bytes, 3, hex);
    EXPECT_EQ(hex, "000fab");
}

TEST(KvlUtil, HexToBytesTakesPairsOfDigits)
{
    // The 7 shows that decoded bytes are appended: three pairs make the size 4, and an empty text
    // succeeds without adding anything.
    std::vector<unsigned char> out = {7};
    ASSERT_TRUE(HexToBytes("000fAB", out));
    EXPECT_EQ(out, (std::vector<unsigned char>{7, 0x00, 0x0f, 0xab}));
    EXPECT_TRUE(HexToBytes("", out));
    EXPECT_EQ(out.size(), 4u);
    // An odd digit count, a non-digit, a "0x" prefix and a leading blank are refused, and the
    // output keeps its four bytes.
    for (const char* bad : {"abc", "0g", "0x", " 0"}) {
        EXPECT_FALSE(HexToBytes(bad, out)) << bad;
        EXPECT_EQ(out.size(), 4u) << bad;
    }
}

TEST(KvlUtil, NowSecondsIsWallTime)
{
    int64_t now = GetNowSeconds();
    EXPECT_GT(now, 1700000000);  // after 2023
    // WallSeconds is read second, so a second that ticks over between the two reads makes the
    // difference negative, which still passes.
    EXPECT_LE(now - platform::WallSeconds(), 1);
}

TEST(KvlLog, AppendsDatedLinesToTheDailyFile)
{
    testing_support::TempFolder home(true);
    KvlLogOpen(nullptr, 0);  // the defaults: "KVLLog", 0x80008
    platform::LocalTime now = platform::LocalNow();
    char expectedName[64];
    std::snprintf(expectedName, sizeof expectedName, "KVLLog%04d%02d%02d.log", now.year, now.month, now.day);
    EXPECT_EQ(KvlLogFileName(), expectedName);

    KvlLogWrite("score %d of %s", 42, "two");
    std::string text;
    ASSERT_TRUE(platform::ReadWholeFile(home / expectedName, text));
    // Ten characters of date, two blanks, eight characters of time and two blanks make the 22
    // bytes before the message.
    ASSERT_GE(text.size(), 22u);
    EXPECT_EQ(text.substr(4, 1), "/");
    EXPECT_EQ(text.substr(10, 2), "  ");
    EXPECT_EQ(text.substr(20), "  score 42 of two\r\n");

    // A long text is cut at the buffer size, not overrun.
    std::string longText(5000, 'x');
    KvlLogWrite("%s", longText.c_str());
    ASSERT_TRUE(platform::ReadWholeFile(home / expectedName, text));
    // Steps over the first line and its CR LF, so that only the long line is measured: the stamp,
    // 3999 characters of the 5000, and CR LF.
    size_t second = text.find("\r\n") + 2;
    EXPECT_EQ(text.size() - second, 22u + 3999u + 2u);

    // Without flag 0x80000 nothing is written; the base name can change.
    KvlLogOpen("Game", 0x8);
    KvlLogWrite("not written");
    EXPECT_EQ(KvlLogFileName().substr(0, 4), "Game");
    EXPECT_FALSE(platform::PathExists(platform::ResolvePath(KvlLogFileName()), false));
    KvlLogOpen("KVLLog", kKvlLogDefaultFlags);
}

TEST(KvlLog, ConcurrentWritersKeepWholeLines)
{
    testing_support::TempFolder home(true);
    KvlLogOpen("Conc", kKvlLogDefaultFlags);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 50; ++i)
                KvlLogWrite("thread %d line %d", t, i);
        });
    for (auto& th : threads)
        th.join();
    std::string text;
    ASSERT_TRUE(platform::ReadWholeFile(platform::ResolvePath(KvlLogFileName()), text));
    int lines = 0;
    for (size_t pos = 0; (pos = text.find("\r\n", pos)) != std::string::npos; pos += 2)
        ++lines;
    // 4 threads with 50 lines each.
    EXPECT_EQ(lines, 200);
    KvlLogOpen("KVLLog", kKvlLogDefaultFlags);
}

// Lines written directly take the lock too: reopening the log under another name from
// another thread never tears a line's file name or flags.
TEST(KvlLog, WriteLineIsSafeWhileTheLogIsReopened)
{
    testing_support::TempFolder home(true);
    KvlLogOpen("LogA", kKvlLogDefaultFlags);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 50; ++i)
                KvlLogWriteLine("direct line");
        });
    // Switches the name while the writers run, so the lines spread over two files in unpredictable
    // shares; only their sum is fixed.
    threads.emplace_back([] {
        for (int i = 0; i < 100; ++i)
            KvlLogOpen(i % 2 ? "LogA" : "LogB", kKvlLogDefaultFlags);
    });
    for (auto& th : threads)
        th.join();
    int lines = 0;
    for (const char* base : {"LogA", "LogB"}) {
        // Opened here just so that KvlLogFileName gives the name of the file to read.
        KvlLogOpen(base, 0);
        std::string text;
        // A file is missing when no line happened to be written under its name, which is no
        // failure.
        if (!platform::ReadWholeFile(platform::ResolvePath(KvlLogFileName()), text))
            continue;
        for (size_t pos = 0; (pos = text.find("  direct line\r\n", pos)) != std::string::npos; pos += 2)
            ++lines;
        EXPECT_EQ(text.size() % 35, 0u) << base; // whole lines: a 22-byte stamp, 11 bytes, CR LF
    }
    EXPECT_EQ(lines, 200);
    KvlLogOpen("KVLLog", kKvlLogDefaultFlags);
}

TEST(CriticalSection, ScopedLockIsRecursiveAndReleases)
{
    CriticalSection cs;
    {
        ScopedLock outer(cs);
        // The same thread enters twice; a lock that is not recursive would hang here.
        ScopedLock inner(cs);
        // Starts as true, so the check passes only if TryEnter really refused. The attempt needs
        // another thread, because the owner could enter again.
        bool otherGot = true;
        std::thread([&] { otherGot = cs.TryEnter(); if (otherGot) cs.Leave(); }).join();
        EXPECT_FALSE(otherGot);
    }
    // Both scopes have ended, so both entries must have been given back before another thread can
    // get in.
    bool got = false;
    std::thread([&] { got = cs.TryEnter(); if (got) cs.Leave(); }).join();
    EXPECT_TRUE(got);
}

}  // namespace

namespace {

TEST(KvlUtil, TruncateWithDotsKeepsWholeCharacters)
{
    // The result with its ending zero fills n bytes: for n = 6, "abcdefgh" keeps 3 bytes, then
    // come two dots and the zero. A two-byte character at index 2 is kept whole, which makes 4
    // bytes and leaves room for one dot.
    struct Case {
        const char* text;
        size_t n;
        const char* result;
    } cases[] = {
        {"abcdefgh", 6, "abc.."},
        {"abc", 6, "abc"},
        {"abcdef", 6, "abcdef"},      // fits exactly: no zero added, checked below
        {"abcdefghij", 8, "abcde.."},
        // a two-byte character at n - 4 is kept whole with one dot
        {"ab\xC4\xE3xyzw", 6, "ab\xC4\xE3."},
        // a two-byte character across n - 4 makes k = n - 3
        {"a\xC4\xE3xyzw", 5, "a\xC4\xE3"},
        {"a\xC4\xE3xyzw", 6, "a\xC4\xE3.."},
        {"abcdefgh", 3, ".."},
        {"abcdefgh", 4, "a.."},
    };
    for (const Case& c : cases) {
        char out[32];
        std::memset(out, '#', sizeof out);
        TruncateWithDots(c.text, out, c.n);
        // Compares by length, since a text that fits exactly gets no ending zero and out cannot be
        // read as a C string.
        EXPECT_EQ(std::string(out, std::strlen(c.result)), c.result) << c.text << " " << c.n;
        if (std::strlen(c.text) > c.n) {
            EXPECT_EQ(out[c.n - 1], '\0') << c.text << " " << c.n;
        }
        // The '#' filling reveals a write beyond the n bytes.
        EXPECT_EQ(out[c.n], '#') << "wrote past n: " << c.text << " " << c.n;
    }
    char out[8];
    std::memset(out, '#', sizeof out);
    TruncateWithDots("abcd", out, 3);  // longer than n but shorter than 5: nothing
    TruncateWithDots("abcdefgh", out, 2);
    EXPECT_EQ(out[0], '#');
}

TEST(KvlUtil, OsFlagsAreAModernWorkstation)
{
    uint32_t flags = 0;
    GetOsFlags(flags);
    EXPECT_EQ(flags, kOsFlagsModernWorkstation);
    EXPECT_GE(flags, 16u);
    EXPECT_EQ(flags & 0xF0000u, kOsProductWorkstation);
}

TEST(KvlUtil, ReadMacAddressesCopiesWhileTheyFit)
{
    // A machine without addresses gives 0, while a list that cannot be read gives -1.
    platform::FixedNetworkInfo none;
    unsigned char out[128];
    EXPECT_EQ(ReadMacAddresses(out, sizeof out, none), 0);

    platform::FixedNetworkInfo three;
    three.addresses = {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}, {13, 14, 15, 16, 17, 18}};
    std::memset(out, 0, sizeof out);
    // 13 bytes hold two addresses of six bytes; the third is left out whole, so byte 12 stays
    // zero.
    EXPECT_EQ(ReadMacAddresses(out, 13, three), 2);
    EXPECT_EQ(out[11], 12);
    EXPECT_EQ(out[12], 0);
    EXPECT_EQ(ReadMacAddresses(out, sizeof out, three), 3);

    platform::FixedNetworkInfo broken;
    broken.readable = false;
    EXPECT_EQ(ReadMacAddresses(out, sizeof out, broken), -1);

    // The real machine: a count, never more than fits.
    int count = ReadMacAddresses(out, sizeof out);
    EXPECT_GE(count, 0);
    // 128 / 6 = 21 whole addresses.
    EXPECT_LE(count, 21);
}

}  // namespace
