#pragma once
// CRC-32 (reflected, polynomial 0x04C11DB7: the same values as zlib's), of a buffer at
// once or of a buffer or a file on a worker thread with progress.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using Crc32Table = uint32_t[256];

// Reverses the low bits bits of value.
uint32_t Crc32Reflect(uint32_t value, int bits);
void Crc32MakeTable(Crc32Table table);
// A table made once for the whole process.
const uint32_t* Crc32DefaultTable();
// value = (value >> 8) ^ table[(value ^ byte) & 0xFF] for every byte; with the standard
// table the same result comes from a folding implementation many bytes at a time.
uint32_t Crc32Update(const uint32_t* table, const uint8_t* bytes, size_t count, uint32_t value);
// The standard CRC-32; 0 for null bytes or a count of 0.
uint32_t Crc32(const uint32_t* table, const uint8_t* bytes, size_t count);

// Progress of a CRC worker. The calls come from the worker thread.
constexpr uint32_t kCrc32ProgressMessage = 0x402;  // percent done
constexpr uint32_t kCrc32RangeMessage = 0x406;     // 0 to 100
constexpr uint32_t kCrc32DoneMessage = 0xADB1;     // to the parent: the job and the CRC
constexpr size_t kCrc32Piece = 102400;

class Crc32Job;

class Crc32Listener {
public:
    virtual ~Crc32Listener() = default;
    // At the start: progress 0 and the range 0 to 100.
    virtual void OnCrc32Start() = 0;
    virtual void OnCrc32Progress(int percent) = 0;
    // ok is false when the file could not be read; crc is then 0.
    virtual void OnCrc32Done(Crc32Job& job, uint32_t crc, bool ok) = 0;
};

// The task of a CRC worker: a copy of the data, or, with no data, a file to read
// (on-disk path).
struct Crc32Task {
    const uint32_t* table = nullptr;
    std::string fileName;
    std::vector<uint8_t> data;
    Crc32Listener* listener = nullptr;
};

// A running CRC worker; joined when it is destroyed. Destroy it outside the
// listener's calls.
class Crc32Job {
public:
    ~Crc32Job();
    Crc32Job(const Crc32Job&) = delete;
    Crc32Job& operator=(const Crc32Job&) = delete;
    void Join();

private:
    friend std::unique_ptr<Crc32Job> StartCrc32Job(std::unique_ptr<Crc32Task> task);
    Crc32Job() = default;
    std::thread thread_;
};

// Copies the bytes into a new task and starts Crc32Thread on it; null when the
// thread cannot be made. With no listener the CRC is computed at once and null
// returned (use the three-argument form instead).
std::unique_ptr<Crc32Job> Crc32(const uint32_t* table, const uint8_t* bytes, size_t count,
                                Crc32Listener* listener);
// The CRC of a file, read in pieces, on a worker.
std::unique_ptr<Crc32Job> Crc32File(const uint32_t* table, const std::string& diskPath,
                                    Crc32Listener& listener);
std::unique_ptr<Crc32Job> StartCrc32Job(std::unique_ptr<Crc32Task> task);
// The worker's body: reports the start, the progress after each 102400-byte piece
// and the result.
void Crc32Thread(Crc32Task& task, Crc32Job& job);
