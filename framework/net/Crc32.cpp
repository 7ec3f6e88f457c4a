/*
 * Computes CRC-32 values, either directly or on a worker thread that reports to a listener. Both
 * ways go through Crc32Update, which carries a running register from piece to piece; the callers
 * start it at all ones and complement it at the end. The worker owns its task, while the job
 * returned to the caller owns the thread and joins it on destruction.
 */
#include "framework/net/Crc32.h"

#include <libdeflate.h>

#include <cstdio>
#include <cstring>
#include <system_error>

uint32_t Crc32Reflect(uint32_t value, int bits)
{
    uint32_t result = 0;
    for (int i = 0; i < bits; ++i) {
        result = (result << 1) | (value & 1);
        value >>= 1;
    }
    return result;
}

void Crc32MakeTable(Crc32Table table)
{
    const uint32_t polynomial = 0x04C11DB7;
    for (uint32_t i = 0; i < 256; ++i) {
        // The division runs from the top bit down, so the index is mirrored on the way in and the
        // result on the way out, to suit the right-shifting update. For i = 128 the mirrored byte
        // is 1, giving 0x01000000; seven shifts bring it to 0x80000000, the eighth leaves
        // 0x04C11DB7, and mirrored that is 0xEDB88320.
        uint32_t value = Crc32Reflect(i, 8) << 24;
        for (int bit = 0; bit < 8; ++bit)
            value = (value << 1) ^ ((value & 0x80000000u) ? polynomial : 0);
        table[i] = Crc32Reflect(value, 32);
    }
}

const uint32_t* Crc32DefaultTable()
{
    struct Holder {
        Crc32Table table;
        Holder() { Crc32MakeTable(table); }
    };
    static const Holder holder;
    return holder.table;
}

namespace {

// Whether a table holds the standard values, so that the folded form may stand in.
bool IsDefaultTable(const uint32_t* table, size_t count)
{
    // The shared table is recognised by its address at any count. A copy with equal values is
    // recognised only from 1024 bytes on; shorter input takes the table loop, with the same
    // result.
    const uint32_t* standard = Crc32DefaultTable();
    if (table == standard)
        return true;
    // Comparing the table costs about as much as 256 table steps.
    return count >= 1024 && std::memcmp(table, standard, sizeof(Crc32Table)) == 0;
}

}  // namespace

uint32_t Crc32Update(const uint32_t* table, const uint8_t* bytes, size_t count, uint32_t value)
{
    if (count == 0)
        return value;
    // The library's function takes and gives the complemented register.
    if (IsDefaultTable(table, count))
        return ~libdeflate_crc32(~value, bytes, count);
    for (size_t i = 0; i < count; ++i)
        value = (value >> 8) ^ table[(value ^ bytes[i]) & 0xFF];
    return value;
}

uint32_t Crc32(const uint32_t* table, const uint8_t* bytes, size_t count)
{
    if (!bytes || count == 0)
        return 0;
    return ~Crc32Update(table, bytes, count, 0xFFFFFFFFu);
}

Crc32Job::~Crc32Job()
{
    Join();
}

void Crc32Job::Join()
{
    // A thread cannot join itself, so a call from inside a listener's callback returns without
    // waiting. thread_ then stays joinable, and destroying a joinable std::thread ends the
    // program.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
        thread_.join();
}

namespace {

int PercentOf(size_t done, size_t total)
{
    if (total == 0)
        return 100;
    // Widened before multiplying: in 32 bits, done * 100 would overflow from 42949673 bytes on.
    return static_cast<int>(static_cast<unsigned long long>(done) * 100 / total);
}

}  // namespace

void Crc32Thread(Crc32Task& task, Crc32Job& job)
{
    Crc32Listener* listener = task.listener;
    if (listener)
        listener->OnCrc32Start();
    uint32_t value = 0xFFFFFFFFu;
    bool ok = true;
    // Data takes precedence over a file name. With neither, the loop does not run and the result
    // is CRC 0 with ok true.
    if (!task.data.empty() || task.fileName.empty()) {
        size_t total = task.data.size();
        for (size_t at = 0; at < total; at += kCrc32Piece) {
            size_t piece = total - at < kCrc32Piece ? total - at : kCrc32Piece;
            value = Crc32Update(task.table, task.data.data() + at, piece, value);
            if (listener)
                listener->OnCrc32Progress(PercentOf(at, total));
        }
    } else {
        std::FILE* file = std::fopen(task.fileName.c_str(), "rb");
        ok = file != nullptr;
        if (file) {
            size_t total = 0;
            if (std::fseek(file, 0, SEEK_END) == 0) {
                // The size serves only the progress figure. If it cannot be found, total stays 0
                // and PercentOf reports 100, while the reading goes on to the end regardless.
                long end = std::ftell(file);
                total = end > 0 ? static_cast<size_t>(end) : 0;
            }
            std::rewind(file);
            std::vector<uint8_t> piece(kCrc32Piece);
            size_t read = 0;
            for (;;) {
                size_t got = std::fread(piece.data(), 1, piece.size(), file);
                if (got == 0)
                    break;
                value = Crc32Update(task.table, piece.data(), got, value);
                read += got;
                // Clamped because a file that grows while it is read would otherwise pass 100
                // percent.
                if (listener)
                    listener->OnCrc32Progress(PercentOf(read < total ? read : total, total));
            }
            // fread gives 0 at the end of the file and on an error alike; ferror tells them apart.
            ok = std::ferror(file) == 0;
            std::fclose(file);
        }
    }
    uint32_t crc = ok ? ~value : 0;
    if (listener)
        listener->OnCrc32Done(job, crc, ok);
}

std::unique_ptr<Crc32Job> StartCrc32Job(std::unique_ptr<Crc32Task> task)
{
    std::unique_ptr<Crc32Job> job(new Crc32Job());
    // The job's heap address stays the same when the unique_ptr is moved to the caller, so the
    // worker may keep it. The listener can be called before this function has returned the job.
    Crc32Job* raw = job.get();
    try {
        job->thread_ = std::thread([task = std::move(task), raw]() mutable { Crc32Thread(*task, *raw); });
    } catch (const std::system_error&) {
        return nullptr;
    }
    return job;
}

std::unique_ptr<Crc32Job> Crc32(const uint32_t* table, const uint8_t* bytes, size_t count,
                                Crc32Listener* listener)
{
    if (!listener)
        return nullptr;
    auto task = std::make_unique<Crc32Task>();
    task->table = table;
    // The bytes are copied, so the caller may release them after the call. The table is passed on
    // by pointer and must last until the worker ends.
    if (bytes && count > 0)
        task->data.assign(bytes, bytes + count);
    task->listener = listener;
    return StartCrc32Job(std::move(task));
}

std::unique_ptr<Crc32Job> Crc32File(const uint32_t* table, const std::string& diskPath, Crc32Listener& listener)
{
    auto task = std::make_unique<Crc32Task>();
    task->table = table;
    task->fileName = diskPath;
    task->listener = &listener;
    return StartCrc32Job(std::move(task));
}
