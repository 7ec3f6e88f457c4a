#pragma once
// Readers of ".zqr" packages: a 176-byte header, an index of 32-byte entries keyed by
// NameKey, and the members' bytes stored as they are. ResourcePackage reads a package
// file by its path; MemoryResourcePackage reads a package image held in memory.
//
// A package is taken only when its index fits it; entries are walked up to the smaller
// of the two header counts, and members that lie outside the package are never read.

#include "engine/resources/NameKey.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

constexpr size_t kPackageHeaderSize = 176;
constexpr size_t kPackageCountOffset = 100;  // entry count that bounds entry numbers
constexpr size_t kPackageIndexCountOffset = 104;  // entry count of the index read

struct PackageIndexEntry {
    uint32_t keyA;           // RsHash of the member's name text
    uint32_t keyB;           // JsHash
    uint32_t keyC;           // Times31Hash
    uint32_t offset;         // from the start of the package
    uint32_t length;
    uint32_t extensionHash;  // RsHash of the source file's lower-cased extension, with its dot
    uint8_t reserved[8];

    NameKey Key() const { return NameKey(keyA, keyB, keyC); }
};
static_assert(sizeof(PackageIndexEntry) == 32);
static_assert(offsetof(PackageIndexEntry, offset) == 12);
static_assert(offsetof(PackageIndexEntry, extensionHash) == 20);

// The entry at `at` of raw index bytes (little-endian).
PackageIndexEntry ReadPackageIndexEntry(const uint8_t* at);

class ResourcePackage {
public:
    // Reads the header and the index of the package file (a GBK path with '\' or '/').
    explicit ResourcePackage(std::string_view path);
    virtual ~ResourcePackage() = default;
    ResourcePackage(const ResourcePackage&) = delete;
    ResourcePackage& operator=(const ResourcePackage&) = delete;

    // 1 when the member's bytes were copied into the buffer: the entry exists, the
    // member lies inside the package and fits the capacity.
    virtual int ReadInto(uint32_t entry, uint8_t* buffer, size_t capacity);
    // The member's bytes (no NUL added), or nullopt when the package is not open, the
    // entry does not exist or the member cannot be read.
    virtual std::optional<std::vector<uint8_t>> ReadNew(uint32_t entry);
    virtual int IsOpen() const;

    void Rewind() { current_ = 0; }
    // Advances to the next entry (with hash 0) or the next entry of that extension hash;
    // 0 at the end, the current entry then stays on the last one visited.
    int Next(uint32_t extensionHash);
    // False when the package has no entries.
    bool GetCurrentEntry(PackageIndexEntry* out) const;
    uint32_t GetCurrentEntryNumber() const { return current_; }

    // Entries that can be walked: the smaller of the header's two counts.
    uint32_t GetEntryCount() const { return uint32_t(index_.size()); }
    const PackageIndexEntry* GetEntry(uint32_t entry) const;
    // True when the member lies inside the package (a length of 0 fits at any offset up to its end).
    bool MemberFits(const PackageIndexEntry& entry) const;
    uint64_t GetPackageSize() const { return size_; }
    const std::array<uint8_t, kPackageHeaderSize>& GetHeader() const { return header_; }
    // The GBK path with '\' separators; empty when the package did not open.
    const std::string& GetPath() const { return path_; }

protected:
    ResourcePackage() = default;
    // Takes the header and the index from the package's first bytes; false when they
    // do not fit its size.
    bool ReadIndex(const uint8_t* bytes, size_t available, uint64_t packageSize);
    // The member's bytes lie at [offset, offset + length) of the package.
    const PackageIndexEntry* ReadableEntry(uint32_t entry) const;

private:
    std::vector<PackageIndexEntry> index_;
    std::array<uint8_t, kPackageHeaderSize> header_{};
    std::string path_;
    uint32_t current_ = 0;
    uint64_t size_ = 0;
};

class MemoryResourcePackage : public ResourcePackage {
public:
    // A package image of `size` bytes; it must stay valid while the reader reads members.
    MemoryResourcePackage(const uint8_t* image, size_t size);
    ~MemoryResourcePackage() override = default;

    int ReadInto(uint32_t entry, uint8_t* buffer, size_t capacity) override;
    std::optional<std::vector<uint8_t>> ReadNew(uint32_t entry) override;
    int IsOpen() const override { return image_ != nullptr; }

    const uint8_t* GetImage() const { return image_; }

private:
    const uint8_t* image_ = nullptr;
};
