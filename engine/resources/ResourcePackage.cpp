/*
 * Loads a package's header and index once, at construction, and later serves single members by
 * entry number. Both public constructors pass the first bytes through ReadIndex, which fills
 * header_, index_ and size_ and puts the walk on entry 0. After that every member read starts from
 * ReadableEntry, which refuses unknown entries and members outside the package. The file reader
 * keeps no handle and reopens path_ for each read, while the memory reader copies straight out of
 * the caller's image.
 */
#include "engine/resources/ResourcePackage.h"

#include "platform/ByteOrder.h"
#include "platform/Files.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File OpenForReading(const std::string& gbkPath)
{
    return File(std::fopen(platform::ResolvePath(gbkPath).c_str(), "rb"));
}

// A failed seek, a failed ftell (-1) and an empty file all give 0, which the constructor rejects
// as smaller than the header.
uint64_t FileSize(std::FILE* f)
{
    if (std::fseek(f, 0, SEEK_END) != 0)
        return 0;
    const long size = std::ftell(f);
    std::rewind(f);
    return size > 0 ? uint64_t(size) : 0;
}

// Succeeds when the seek works and all the bytes arrive; a length of 0 reads nothing and counts as
// success, so an empty member is readable.
bool ReadAt(std::FILE* f, uint64_t offset, uint8_t* buffer, size_t length)
{
    if (std::fseek(f, long(offset), SEEK_SET) != 0)
        return false;
    return std::fread(buffer, 1, length, f) == length;
}

}  // namespace

PackageIndexEntry ReadPackageIndexEntry(const uint8_t* at)
{
    PackageIndexEntry e{};
    e.keyA = GetU32(at);
    e.keyB = GetU32(at + 4);
    e.keyC = GetU32(at + 8);
    e.offset = GetU32(at + 12);
    e.length = GetU32(at + 16);
    e.extensionHash = GetU32(at + 20);
    std::memcpy(e.reserved, at + 24, sizeof e.reserved);
    return e;
}

ResourcePackage::ResourcePackage(std::string_view path)
{
    std::string stored(path);
    // '/' is 0x2F, below the GBK trail bytes (0x40 and up), so the replacement cannot split a
    // two-byte character.
    std::replace(stored.begin(), stored.end(), '/', '\\');
    File f = OpenForReading(stored);
    if (!f)
        return;
    const uint64_t size = FileSize(f.get());
    uint8_t header[kPackageHeaderSize];
    if (size < kPackageHeaderSize || !ReadAt(f.get(), 0, header, sizeof header))
        return;
    const uint64_t count = std::min(GetU32(header + kPackageCountOffset), GetU32(header + kPackageIndexCountOffset));
    // Computed in 64 bits and tested before the buffer is allocated, so a huge count neither wraps
    // nor asks for memory. 10 entries need 176 + 10 * 32 = 496 bytes.
    if (kPackageHeaderSize + count * sizeof(PackageIndexEntry) > size)
        return;  // the index does not fit the file
    std::vector<uint8_t> bytes(kPackageHeaderSize + count * sizeof(PackageIndexEntry));
    if (!ReadAt(f.get(), 0, bytes.data(), bytes.size()) || !ReadIndex(bytes.data(), bytes.size(), size))
        return;
    // Set last, since a non-empty path_ is what IsOpen reports as open.
    path_ = stored;
}

bool ResourcePackage::ReadIndex(const uint8_t* bytes, size_t available, uint64_t packageSize)
{
    if (!bytes || available < kPackageHeaderSize)
        return false;
    const uint64_t count = std::min(GetU32(bytes + kPackageCountOffset), GetU32(bytes + kPackageIndexCountOffset));
    const uint64_t indexEnd = kPackageHeaderSize + count * sizeof(PackageIndexEntry);
    if (indexEnd > available || indexEnd > packageSize)
        return false;
    // Members change from here on, after the checks, so a refused package leaves the reader empty.
    std::memcpy(header_.data(), bytes, kPackageHeaderSize);
    index_.clear();
    index_.reserve(size_t(count));
    for (uint64_t i = 0; i < count; ++i)
        index_.push_back(ReadPackageIndexEntry(bytes + kPackageHeaderSize + i * sizeof(PackageIndexEntry)));
    size_ = packageSize;
    current_ = 0;
    return true;
}

int ResourcePackage::IsOpen() const
{
    return path_.empty() ? 0 : 1;
}

// Moves before it looks, so entry 0 is not visited after Rewind; read it with GetCurrentEntry
// first. With 3 entries and hash 0 the answers are 1, 1, 0.
int ResourcePackage::Next(uint32_t extensionHash)
{
    const uint32_t count = GetEntryCount();
    // The test for 0 comes first because count - 1 would wrap to the largest uint32_t.
    if (count == 0 || current_ >= count - 1)
        return 0;
    ++current_;
    if (extensionHash == 0)
        return 1;
    while (index_[current_].extensionHash != extensionHash) {
        if (current_ >= count - 1)
            return 0;
        ++current_;
    }
    return 1;
}

bool ResourcePackage::GetCurrentEntry(PackageIndexEntry* out) const
{
    if (!out || current_ >= index_.size())
        return false;
    *out = index_[current_];
    return true;
}

const PackageIndexEntry* ResourcePackage::GetEntry(uint32_t entry) const
{
    return entry < index_.size() ? &index_[entry] : nullptr;
}

bool ResourcePackage::MemberFits(const PackageIndexEntry& entry) const
{
    // Widened before adding: offset 0xFFFFFFF0 with length 0x20 would wrap to 0x10 in 32 bits and
    // seem to fit.
    return uint64_t(entry.offset) + entry.length <= size_;
}

const PackageIndexEntry* ResourcePackage::ReadableEntry(uint32_t entry) const
{
    const PackageIndexEntry* e = GetEntry(entry);
    return e && MemberFits(*e) ? e : nullptr;
}

int ResourcePackage::ReadInto(uint32_t entry, uint8_t* buffer, size_t capacity)
{
    const PackageIndexEntry* e = ReadableEntry(entry);
    if (!IsOpen() || !e || !buffer || capacity < e->length)
        return 0;
    File f = OpenForReading(path_);
    if (!f)
        return 0;
    // Read through a scratch buffer, so a short read leaves the caller's buffer untouched.
    std::vector<uint8_t> bytes(e->length);
    if (!ReadAt(f.get(), e->offset, bytes.data(), bytes.size()))
        return 0;
    std::copy(bytes.begin(), bytes.end(), buffer);
    return 1;
}

std::optional<std::vector<uint8_t>> ResourcePackage::ReadNew(uint32_t entry)
{
    const PackageIndexEntry* e = ReadableEntry(entry);
    if (!IsOpen() || !e)
        return std::nullopt;
    File f = OpenForReading(path_);
    std::vector<uint8_t> bytes(e->length);
    if (!f || !ReadAt(f.get(), e->offset, bytes.data(), bytes.size()))
        return std::nullopt;
    return bytes;
}

MemoryResourcePackage::MemoryResourcePackage(const uint8_t* image, size_t size)
{
    // The image is borrowed, not copied. path_ stays empty here, so image_ is the open mark for
    // this class.
    if (image && ReadIndex(image, size, size))
        image_ = image;
}

int MemoryResourcePackage::ReadInto(uint32_t entry, uint8_t* buffer, size_t capacity)
{
    const PackageIndexEntry* e = ReadableEntry(entry);
    if (!image_ || !e || !buffer || capacity < e->length)
        return 0;
    std::memcpy(buffer, image_ + e->offset, e->length);
    return 1;
}

std::optional<std::vector<uint8_t>> MemoryResourcePackage::ReadNew(uint32_t entry)
{
    const PackageIndexEntry* e = ReadableEntry(entry);
    if (!image_ || !e)
        return std::nullopt;
    return std::vector<uint8_t>(image_ + e->offset, image_ + e->offset + e->length);
}
