/*
 * Tests the small wait window: its texts and hiding time, the moving colour strip, the skin and
 * the signed answers that the hall sends. Most tests run on one thread with a model of the timers,
 * so time passes only when a test advances it. One test uses the real communication thread instead
 * and waits on a call counter. Sign answers are enciphered here, handed to the bar as copied data
 * and read back from the request list under their token.
 */
#include "framework/frame/CWaitBarDlg.h"

#include "engine/objects/AreaObject.h"
#include "framework/app/CGameCommThread.h"
#include "framework/app/HallCipher.h"
#include "framework/app/HallRecords.h"
#include "framework/app/HallSignRequests.h"
#include "platform/Files.h"
#include "platform/headless/FakeClock.h"
#include "tests/support/FakeImageDecoder.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestImages.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// The communication thread's timers as a model on the test's thread: due timers run
// when the fake clock is advanced.
class ManualTimers final : public CommThreadTimers {
public:
    // Keeps a reference to the bar, which must therefore be declared before its timers.
    explicit ManualTimers(CWaitBarDlg& bar) : bar_(bar) {}

    void SetTimer(uint32_t id, uint32_t milliseconds) override
    {
        // Short periods are raised to the minimum before they are stored. Setting an id again
        // replaces both its due time and its period.
        milliseconds = std::max(milliseconds, kMinimumTimerMs);
        timers_[id] = {clock_.NowMicroseconds() + int64_t(milliseconds) * 1000, milliseconds};
    }
    void KillTimer(uint32_t id) override { timers_.erase(id); }
    bool IsSet(uint32_t id) const { return timers_.count(id) != 0; }

    void AdvanceMilliseconds(int64_t ms)
    {
        const int64_t end = clock_.NowMicroseconds() + ms * 1000;
        for (;;) {
            // Picks the earliest timer due by the end of the span. If two are due together, the
            // lower id runs first, since the map is sorted and the comparison is strict.
            auto next = timers_.end();
            for (auto it = timers_.begin(); it != timers_.end(); ++it)
                if (it->second.due <= end && (next == timers_.end() || it->second.due < next->second.due))
                    next = it;
            if (next == timers_.end())
                break;
            clock_.Set(next->second.due);
            // Moved on before the callback, because OnTimer may kill this very timer and so make
            // the iterator invalid. With a 200 ms period, an advance of 1000 ms fires five times,
            // each at its own clock time.
            next->second.due += int64_t(next->second.period) * 1000;
            bar_.OnTimer(next->first);
        }
        // The clock reaches the end of the span even if no timer was due, so several short
        // advances add up correctly.
        clock_.Set(end);
    }

private:
    struct Timer {
        int64_t due;
        uint32_t period;
    };
    CWaitBarDlg& bar_;
    platform::FakeClock clock_;
    std::map<uint32_t, Timer> timers_;
};

class WaitBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        bar.SetSignRequests(&requests);
        bar.Create(timers);
    }

    // The hall's enciphered answer: user id, sign, token.
    static std::vector<uint8_t> SignAnswer(int32_t userId, const std::string& sign, uint32_t token,
                                           size_t length = 288)  // the record in whole cipher blocks
    {
        // The buffer has room for the full record even when a test asks for 100 bytes, so the
        // writes at 8 and 268 stay inside it. It is cut to the wanted length afterwards.
        std::string plain(std::max(length, sizeof(HallSignAnswer)), '\0');
        std::memcpy(plain.data(), &userId, 4);
        std::memcpy(plain.data() + 8, sign.data(), std::min(sign.size(), size_t(256)));
        std::memcpy(plain.data() + 268, &token, 4);
        plain.resize(length);
        const std::string cipher = EncipherHallRecord(plain, true);
        // Cuts padding off again, so a length of 280 stays ragged when it is delivered.
        return std::vector<uint8_t>(cipher.begin(), cipher.begin() + std::ptrdiff_t(std::min(length, cipher.size())));
    }
    void Deliver(const std::vector<uint8_t>& block, uintptr_t kind = CWaitBarDlg::kSignAnswerKind)
    {
        bar.OnCopyData(CopyDataRecord{kind, uint32_t(block.size()), block.data()});
    }

    // Declared before the bar, which holds a pointer to it, and so destroyed after it.
    HallSignRequests requests;
    CWaitBarDlg bar;
    ManualTimers timers{bar};
};

// The first text sets 5 seconds. After 3000 + 1999 ms the bar is still up and 1 ms later it is
// gone, so the second text has neither stopped nor restarted the timer.
TEST_F(WaitBarTest, ATextWithSecondsHidesAfterThemAndALaterTextWithoutKeepsTheTimer)
{
    bar.ShowText("first", 5);
    EXPECT_TRUE(bar.Snapshot().shown);
    timers.AdvanceMilliseconds(3000);
    bar.ShowText("second", 0);
    timers.AdvanceMilliseconds(1999);
    EXPECT_TRUE(bar.Snapshot().shown);
    EXPECT_EQ(bar.Snapshot().text, "second");
    timers.AdvanceMilliseconds(1);
    EXPECT_FALSE(bar.Snapshot().shown);
    EXPECT_FALSE(timers.IsSet(CWaitBarDlg::kHideTimerId));
}

TEST_F(WaitBarTest, TheStripRotatesEvery200MsWhileShownOnly)
{
    const CColorStripCtrl::Bands start = bar.Snapshot().bands;
    bar.ShowText("working", 0);
    timers.AdvanceMilliseconds(199);
    EXPECT_EQ(bar.Snapshot().bands, start);
    timers.AdvanceMilliseconds(1);
    // One step moves the last band to the front, so band 0 now has the colour that band 5 had.
    EXPECT_EQ(bar.Snapshot().bands[0], start[5]);
    bar.Hide();
    EXPECT_FALSE(timers.IsSet(CWaitBarDlg::kStripTimerId));
    const CColorStripCtrl::Bands hidden = bar.Snapshot().bands;
    timers.AdvanceMilliseconds(1000);
    EXPECT_EQ(bar.Snapshot().bands, hidden);
}

TEST_F(WaitBarTest, NoSkinGivesTheButtonFaceAndTheDefaultBands)
{
    const WaitBarState state = bar.Snapshot();
    EXPECT_EQ(state.background, nullptr);
    CColorStripCtrl defaults;
    defaults.SetColors(CWaitBarDlg::kDefaultLitColor, CWaitBarDlg::kDefaultStripBaseColor);
    EXPECT_EQ(state.bands, defaults.GetBands());
    EXPECT_EQ(state.baseColor, CWaitBarDlg::kDefaultStripBaseColor);
}

TEST_F(WaitBarTest, TheSkinNamesTheBackgroundBesideItAndTheBandColours)
{
    testing_support::TempFolder folder;
    const std::vector<uint8_t> bmp = testing_support::MakeBmp(2, 1, {0x112233, 0x445566});
    ASSERT_TRUE(platform::WriteWholeFile(folder / "back.bmp", std::string(bmp.begin(), bmp.end())));
    ASSERT_TRUE(platform::WriteWholeFile(folder / "skin.ini", "[BitmapResource]\nCommDlgBK=back.bmp\n"
                                                              "[CommColors]\nWaitBarfg=255 0 0\nWaitBarbg=0 0 255\n"));
    testing_support::FakeImageDecoder decoder;
    // The decoder returns this picture whatever bytes it gets. The test thus proves that the file
    // was found beside the skin and passed on with the right format, not how it is decoded.
    decoder.image = testing_support::FakeImageDecoder::Solid(2, 1, {0xFF445566});
    // A bar of its own, since the fixture's bar has already been created without a skin.
    CWaitBarDlg skinned;
    skinned.SetSkinIniPath(folder / "skin.ini");
    skinned.SetImageDecoder(&decoder);
    ManualTimers skinTimers{skinned};
    skinned.Create(skinTimers);
    const WaitBarState state = skinned.Snapshot();
    ASSERT_NE(state.background, nullptr);
    EXPECT_EQ(decoder.calls, 1);
    EXPECT_EQ(decoder.lastFormat, platform::ImageFormat::Bmp);
    EXPECT_EQ(state.background->width, 2);
    EXPECT_EQ(state.background->pixels[1] & 0xFFFFFF, 0x445566u);
    // A COLORREF keeps red in its lowest byte, so 255 0 0 from the skin becomes 0x0000FF and 0 0
    // 255 becomes 0xFF0000.
    EXPECT_EQ(state.bands[3], 0x0000FFu);  // red, as a COLORREF
    EXPECT_EQ(state.baseColor, 0xFF0000u);
    // skinTimers is destroyed before skinned, so the bar is shut down while its timers still
    // exist.
    skinned.Destroy();
}

TEST_F(WaitBarTest, AMissingBackgroundFileLeavesNone)
{
    testing_support::TempFolder folder;
    ASSERT_TRUE(platform::WriteWholeFile(folder / "skin.ini", "[BitmapResource]\nCommDlgBK=gone.bmp\n"));
    bar.SetSkinIniPath(folder / "skin.ini");
    // Called directly because SetUp has already created the bar.
    bar.LoadSkin();
    EXPECT_EQ(bar.Snapshot().background, nullptr);
}

// Through the communication thread: 0x8550 with texts and without.
class LatchedBar final : public CWaitBarDlg {
public:
    void ShowText(const std::string& text, int seconds) override
    {
        // The real work comes before the count, so a test released by WaitCalls sees the finished
        // state.
        CWaitBarDlg::ShowText(text, seconds);
        Count();
    }
    void Hide() override
    {
        CWaitBarDlg::Hide();
        Count();
    }
    void WaitCalls(int count)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // The condition looks at the total so far, so calls made before the wait began are not
        // missed.
        ASSERT_TRUE(changed_.wait_for(lock, 10s, [&] { return calls_ >= count; }));
    }

private:
    void Count()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++calls_;
        changed_.notify_all();
    }
    std::mutex mutex_;
    std::condition_variable changed_;
    int calls_ = 0;
};

TEST(WaitBarThreadTest, TwoTextsShowTheSecondAndNoTextHides)
{
    LatchedBar bar;
    platform::FakeClock clock;
    // Bar and clock are declared before the thread that uses them and outlive it.
    CGameCommThread thread(bar, clock);
    ASSERT_TRUE(thread.Start());
    const uint32_t queue = thread.GetQueueId();
    ASSERT_TRUE(platform::PostToQueue(queue, MSG_COMM_WAIT_TEXT, 0, 0, platform::MakePayload(std::string("one"))));
    ASSERT_TRUE(platform::PostToQueue(queue, MSG_COMM_WAIT_TEXT, 0, 0, platform::MakePayload(std::string("two"))));
    bar.WaitCalls(2);
    EXPECT_TRUE(bar.Snapshot().shown);
    EXPECT_EQ(bar.Snapshot().text, "two");
    // Without a text attached, the same message hides the bar.
    ASSERT_TRUE(platform::PostToQueue(queue, MSG_COMM_WAIT_TEXT, 0, 0));
    bar.WaitCalls(3);
    EXPECT_FALSE(bar.Snapshot().shown);
    // Join() would not return unless the thread had first been told to quit.
    platform::PostToQueue(queue, MSG_COMM_QUIT, 0, 0);
    thread.Join();
}

// ---- the hall's sign answers ----

TEST_F(WaitBarTest, TheRightTokenAndUserSetTheTextAndWakeTheWaitingRequest)
{
    const uint32_t token = requests.Begin(4711);
    std::string sign;
    std::thread waiter([&] { sign = requests.Wait(token, 10s); });
    // Answered before or during the wait: either way the wait ends with the text.
    Deliver(SignAnswer(4711, "abc123", token));
    waiter.join();
    EXPECT_EQ(sign, "abc123");
}

TEST_F(WaitBarTest, SignAnswerForAnotherUserIsDropped)
{
    const uint32_t token = requests.Begin(4711);
    Deliver(SignAnswer(4712, "abc123", token));
    EXPECT_EQ(requests.SignOf(token), "");
}

TEST_F(WaitBarTest, UnknownTokenIsDropped)
{
    const uint32_t token = requests.Begin(4711);
    Deliver(SignAnswer(4711, "abc123", token + 1));
    EXPECT_EQ(requests.SignOf(token), "");
    // The foreign token neither answers nor removes the pending request.
    EXPECT_EQ(requests.Count(), 1u);
}

TEST_F(WaitBarTest, APendingRequestNoLongerWaitingGetsItsText)
{
    const uint32_t token = requests.Begin(4711);
    EXPECT_EQ(requests.Wait(token, 0ms), "");  // timed out, still listed
    Deliver(SignAnswer(4711, "late", token));
    EXPECT_EQ(requests.SignOf(token), "late");
}

TEST_F(WaitBarTest, ShortOrRaggedBlocksAndOtherKindsAreDropped)
{
    const uint32_t token = requests.Begin(4711);
    struct Case {
        const char* name;
        size_t length;
        uintptr_t kind;
    };
    const Case cases[] = {
        {"100 bytes", 100, CWaitBarDlg::kSignAnswerKind},
        {"256 bytes, short of the token", 256, CWaitBarDlg::kSignAnswerKind},
        {"not whole blocks", 280, CWaitBarDlg::kSignAnswerKind},
        {"another kind", 288, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Deliver(SignAnswer(4711, "abc", token, c.length), c.kind);
        EXPECT_EQ(requests.SignOf(token), "");
    }
    // 272 is 17 blocks of 16 and ends right behind the token, which takes bytes 268 to 271, so it
    // is the shortest answer accepted. 280 leaves 8 bytes over. The success also shows that the
    // dropped answers left the request open.
    Deliver(SignAnswer(4711, "abc", token, 272));
    EXPECT_EQ(requests.SignOf(token), "abc");
}

TEST_F(WaitBarTest, TheSignIsCutAt255BytesOnAWholeCharacter)
{
    const uint32_t token = requests.Begin(1);
    std::string sign(254, 'a');
    // Byte 255 would be the first half of a two-byte character, so the cut falls back to 254.
    sign += "\xD6\xD0\xD6\xD0";  // two GBK characters over the end of 255 bytes
    Deliver(SignAnswer(1, sign, token));
    EXPECT_EQ(requests.SignOf(token), std::string(254, 'a'));
}

}  // namespace
