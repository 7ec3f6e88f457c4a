/*
 * Uses zlib as the reference for the CRC-32 code: first its table and direct calls, then the
 * overloads that hand the work to a job and report through a listener. The job tests share
 * RecordingListener, which stores what each callback brings and blocks the test until the final
 * one. They look at the stored fields only after Wait and after joining or destroying the job, and
 * the listener and the data stay alive on the test's stack until then.
 */
#include "framework/net/Crc32.h"

#include "platform/Files.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <condition_variable>
#include <mutex>
#include <vector>

namespace {

TEST(Crc32, MatchesZlibTableAndValues)
{
    Crc32Table table;
    Crc32MakeTable(table);
    const z_crc_t* zlibTable = get_crc_table();
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(table[i], zlibTable[i]) << i;
    // Reflect mirrors the lowest bits of the given width: bit 0 of 8 moves to bit 7, giving 0x80,
    // while the low four bits of 0xF0 are all zero and stay so.
    EXPECT_EQ(Crc32Reflect(0x1, 8), 0x80u);
    EXPECT_EQ(Crc32Reflect(0xF0, 4), 0x0u);

    const uint8_t check[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    // 0xCBF43926 is the published check value of CRC-32 for the digits 1 to 9.
    EXPECT_EQ(Crc32(table, check, sizeof check), 0xCBF43926u);
    EXPECT_EQ(Crc32(Crc32DefaultTable(), check, 0), 0u);
    // A null pointer gives 0 even when the length claims five bytes.
    EXPECT_EQ(Crc32(Crc32DefaultTable(), nullptr, 5), 0u);
}

class RecordingListener : public Crc32Listener {
public:
    void OnCrc32Start() override
    {
        std::lock_guard<std::mutex> guard(lock);
        // The start is stored as -1 so that it cannot be mistaken for a percentage.
        events.push_back(-1);
    }
    void OnCrc32Progress(int percent) override
    {
        std::lock_guard<std::mutex> guard(lock);
        events.push_back(percent);
    }
    void OnCrc32Done(Crc32Job& doneJob, uint32_t value, bool good) override
    {
        std::lock_guard<std::mutex> guard(lock);
        job = &doneJob;
        crc = value;
        ok = good;
        done = true;
        cv.notify_all();
    }
    void Wait()
    {
        std::unique_lock<std::mutex> guard(lock);
        // The predicate lets Wait return at once if the callback came first, and keeps it waiting
        // through spurious wakeups.
        cv.wait(guard, [this] { return done; });
    }

    std::mutex lock;
    std::condition_variable cv;
    std::vector<int> events;
    Crc32Job* job = nullptr;
    uint32_t crc = 0;
    bool ok = false;
    bool done = false;
};

TEST(Crc32, WorkerReportsProgressPerPieceAndTheResult)
{
    // Two full pieces and five bytes make three pieces. The second starts just under half way and
    // the third just under the end, so rounding down gives 49 and 99.
    std::vector<uint8_t> data(kCrc32Piece * 2 + 5);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i * 7);
    uint32_t expected = static_cast<uint32_t>(crc32(0, data.data(), static_cast<uInt>(data.size())));

    RecordingListener listener;
    std::unique_ptr<Crc32Job> job = Crc32(Crc32DefaultTable(), data.data(), data.size(), &listener);
    ASSERT_NE(job, nullptr);
    listener.Wait();
    job->Join();
    EXPECT_EQ(listener.job, job.get());
    EXPECT_TRUE(listener.ok);
    EXPECT_EQ(listener.crc, expected);
    // The start, then the percentage at which each piece began.
    EXPECT_EQ(listener.events, (std::vector<int>{-1, 0, 49, 99}));

    // Without a listener this overload returns null instead of a job.
    EXPECT_EQ(Crc32(Crc32DefaultTable(), data.data(), data.size(), nullptr), nullptr);
}

TEST(Crc32, WorkerReadsAFileOrReportsThatItCannot)
{
    testing_support::TempFolder folder;
    std::string bytes(kCrc32Piece + 10, 'z');
    ASSERT_TRUE(platform::WriteWholeFile(folder / "data.bin", bytes));
    RecordingListener listener;
    auto job = Crc32File(Crc32DefaultTable(), folder / "data.bin", listener);
    ASSERT_NE(job, nullptr);
    listener.Wait();
    job.reset();
    EXPECT_TRUE(listener.ok);
    EXPECT_EQ(listener.crc, crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
    // The file job closes with 100, whereas the memory job's last report is the start of its final
    // piece.
    EXPECT_EQ(listener.events.back(), 100);

    RecordingListener missing;
    job = Crc32File(Crc32DefaultTable(), folder / "missing.bin", missing);
    // A file that cannot be read must still lead to OnCrc32Done, with false and 0, or this Wait
    // would block for good.
    missing.Wait();
    job.reset();
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.crc, 0u);
}

}  // namespace
