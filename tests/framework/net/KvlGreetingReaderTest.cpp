/*
 * Feeds KvlGreetingReader a length-prefixed greeting in pieces and checks how many bytes it takes
 * and which state it reaches. The reader stays Waiting until the declared length is complete, then
 * turns Done and leaves the following bytes to the caller; an impossible length turns it to
 * Refused. Only Reset makes a decided reader wait again.
 */
#include "framework/net/KvlGreetingReader.h"

#include "framework/net/KvlWire.h"
#include "platform/ByteOrder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using State = KvlGreetingReader::State;

TEST(KvlGreetingReader, TakesExactlyTheGreetingWhereverThePiecesAreCut)
{
    std::vector<uint8_t> stream = BuildGreeting();
    const size_t greeting = stream.size();
    stream.insert(stream.end(), {0xAA, 0xBB, 0xCC});  // the first unit's bytes
    // Tries each cut, from an empty first piece to the whole stream. Cuts behind the greeting
    // finish in the first call, which must leave the extra bytes untaken.
    for (size_t cut = 0; cut <= stream.size(); ++cut) {
        SCOPED_TRACE(cut);
        KvlGreetingReader reader;
        size_t first = reader.Take(stream.data(), cut);
        // The second piece starts at the count the reader reported and not at the cut, so a wrong
        // count would offer bytes twice or skip some.
        size_t second = reader.GetState() == State::Waiting ? reader.Take(stream.data() + first, stream.size() - first)
                                                            : 0;
        EXPECT_EQ(reader.GetState(), State::Done);
        EXPECT_EQ(first + second, greeting);
        EXPECT_EQ(reader.DeclaredLength(), 21);
    }
}

TEST(KvlGreetingReader, WorstLengthsAreRefusedAndTakeEverything)
{
    struct Case {
        const char* what;
        int32_t length;
        State state;
    } cases[] = {{"negative", -1, State::Refused},
                 {"most negative", INT32_MIN, State::Refused},
                 {"huge", INT32_MAX, State::Refused},
                 {"just too long", static_cast<int32_t>(KvlGreetingReader::kMaxGreeting) + 1, State::Refused},
                 {"empty", 0, State::Done},
                 {"longest", static_cast<int32_t>(KvlGreetingReader::kMaxGreeting), State::Waiting}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Ten bytes follow the prefix: more than an empty greeting needs, yet fewer than the
        // longest allowed one, which therefore stays Waiting.
        std::vector<uint8_t> bytes(4 + 10);
        PutI32(bytes.data(), c.length);
        KvlGreetingReader reader;
        size_t taken = reader.Take(bytes.data(), bytes.size());
        EXPECT_EQ(reader.GetState(), c.state);
        if (c.state == State::Refused) {
            EXPECT_EQ(taken, bytes.size());
        }
        if (c.state == State::Done) {
            // A declared length of 0 is complete after the four prefix bytes, which the length
            // does not count.
            EXPECT_EQ(taken, 4u);
        }
        if (c.state != State::Waiting) {
            // Once decided, nothing more is taken.
            EXPECT_EQ(reader.Take(bytes.data(), bytes.size()), 0u);
        }
    }
}

TEST(KvlGreetingReader, ResetWaitsForANewGreeting)
{
    std::vector<uint8_t> greeting = BuildGreeting();
    KvlGreetingReader reader;
    reader.Take(greeting.data(), greeting.size());
    ASSERT_EQ(reader.GetState(), State::Done);
    reader.Reset();
    EXPECT_EQ(reader.GetState(), State::Waiting);
    EXPECT_EQ(reader.Take(greeting.data(), 3), 3u);
    // A null pointer takes nothing in spite of the length 5, and the greeting already begun stays
    // pending.
    EXPECT_EQ(reader.Take(nullptr, 5), 0u);
    EXPECT_EQ(reader.GetState(), State::Waiting);
}

}  // namespace
