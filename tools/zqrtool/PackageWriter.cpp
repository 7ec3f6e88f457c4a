/*
 * Collects members in memory and lays them out as one package. The adding calls all end in
 * AddMember, which refuses a key already present; Build computes the layout from the collected
 * list and WriteTo saves it. Building leaves the writer unchanged, so members can still be added
 * and the package built again.
 */
#include "tools/zqrtool/PackageWriter.h"

#include "engine/core/EngineFiles.h"
#include "engine/core/EngineText.h"
#include "engine/resources/ExtensionKindTable.h"
#include "engine/resources/ResourcePackage.h"
#include "platform/Files.h"
#include "platform/TextCodec.h"

#include <algorithm>

namespace zqrtool {

namespace {

// Low byte first: 0x01020304 becomes 04 03 02 01. The four bytes must already exist in `out`, as
// they are overwritten, not appended.
void Put32(std::vector<uint8_t>& out, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = uint8_t(v >> (8 * i));
}

}  // namespace

bool PackageWriter::AddMember(std::string_view nameText, std::string_view extension, std::vector<uint8_t> bytes)
{
    const NameKey key(nameText);
    // Compared by key rather than text, since readers search by key. A refused member leaves both
    // lists unchanged.
    if (std::find(keys_.begin(), keys_.end(), key) != keys_.end())
        return false;
    keys_.push_back(key);
    std::string lower(extension);
    LowerCaseAscii(lower);  // both bytes of a two-byte character stay as they are
    members_.push_back(Member{std::string(nameText), RsHash(lower), std::move(bytes)});
    return true;
}

bool PackageWriter::AddBytesAs(std::string_view gbkPath, std::vector<uint8_t> bytes)
{
    return AddMember(ResourceNameText(gbkPath), GetExtensionLower(gbkPath), std::move(bytes));
}

bool PackageWriter::AddFile(const std::string& diskPath, std::string* error)
{
    std::string bytes;
    if (!platform::ReadWholeFile(diskPath, bytes)) {
        if (error)
            *error = "cannot read " + diskPath;
        return false;
    }
    if (!AddBytesAs(platform::Utf8ToGbk(diskPath), std::vector<uint8_t>(bytes.begin(), bytes.end()))) {
        if (error)
            *error = "a member of the same name is already in the package: " + diskPath;
        return false;
    }
    return true;
}

bool PackageWriter::Build(std::vector<uint8_t>* out) const
{
    out->clear();
    // Data starts right after the index: members of 10 and 5 bytes give 176 + 2 * 32 = 240,
    // offsets 240 and 250, total 255. The 64-bit sum lets the limit test below see totals past 32
    // bits.
    uint64_t offset = kPackageHeaderSize + members_.size() * sizeof(PackageIndexEntry);
    uint64_t total = offset;
    for (const Member& m : members_)
        total += m.bytes.size();
    if (total > UINT32_MAX)
        return false;
    // Zero-filled, so bytes not set below stay 0, such as the last eight of each entry.
    out->assign(size_t(offset), 0);
    out->reserve(size_t(total));
    Put32(*out, kPackageCountOffset, uint32_t(members_.size()));
    Put32(*out, kPackageIndexCountOffset, uint32_t(members_.size()));
    for (size_t i = 0; i < members_.size(); ++i) {
        const Member& m = members_[i];
        const NameKey key(m.nameText);
        const size_t at = kPackageHeaderSize + i * sizeof(PackageIndexEntry);
        Put32(*out, at, key.a);
        Put32(*out, at + 4, key.b);
        Put32(*out, at + 8, key.c);
        Put32(*out, at + 12, uint32_t(offset));
        Put32(*out, at + 16, uint32_t(m.bytes.size()));
        Put32(*out, at + 20, m.extensionHash);
        offset += m.bytes.size();
    }
    // Must follow the order of the index loop, or the offsets written there point at the wrong
    // bytes.
    for (const Member& m : members_)
        out->insert(out->end(), m.bytes.begin(), m.bytes.end());
    return true;
}

bool PackageWriter::WriteTo(const std::string& diskPath) const
{
    std::vector<uint8_t> bytes;
    if (!Build(&bytes))
        return false;
    return platform::WriteWholeFile(diskPath,
                                    std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace zqrtool
