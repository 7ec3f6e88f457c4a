/*
 * Keeps a map from key to resource record and fills it from loose files, folders, packages and
 * memory blocks. Registering something on disk stores only its path, offset and length;
 * LoadResource opens the file later, reads the bytes and caches them in the record, while blocks
 * and package images in memory are copied at registration. Records share their ResourceFile with
 * openFiles_, so marking it closed stops later reads through every record that holds it. Loose
 * files and blocks replace an earlier record with the same key, whereas package members give way
 * to it.
 */
#include "engine/resources/ResourceModule.h"

#include "engine/core/EngineFiles.h"
#include "engine/core/EngineLog.h"
#include "engine/resources/ExtensionKindTable.h"
#include "engine/resources/ResourcePackage.h"
#include "platform/Files.h"
#include "platform/TextCodec.h"

#include <cstdio>
#include <cstring>

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File OpenForReading(const std::string& diskPath)
{
    return File(std::fopen(diskPath.c_str(), "rb"));
}

// Returns length + 1 bytes, so a length of 0 still yields a valid one-byte block holding just the
// NUL, and bytes is not touched then.
std::unique_ptr<uint8_t[]> CopyWithNul(const uint8_t* bytes, size_t length)
{
    std::unique_ptr<uint8_t[]> data(new uint8_t[length + 1]);
    if (length)
        std::memcpy(data.get(), bytes, length);
    data[length] = 0;
    return data;
}

}  // namespace

NameKey ResourceModule::KeyOfPath(std::string_view path, const char* name)
{
    return NameKey(ResourceNameText(path, name));
}

void ResourceModule::Release()
{
    // The flag is set before the list is cleared because records hold their own shared_ptr to
    // these files; emptying the list alone would leave them readable. Bytes already read stay
    // available.
    for (const auto& file : openFiles_)
        file->closed = true;
    openFiles_.clear();
}

int32_t ResourceModule::OnMessage(uint32_t type, uintptr_t data, uint32_t extra)
{
    const char* text = MessagePointer<const char>(data);
    switch (type) {
    case CORVANE_MSG_RES_ADD_FILE: {
        NameKey key;
        if (text)
            AddFile(&key, text);
        return 0;
    }
    case CORVANE_MSG_RES_ADD_FOLDER:
        return text ? AddFolder(text) : 0;
    case CORVANE_MSG_RES_ADD_PACKAGE:
        return text ? AddPackageFile(text) : 0;
    case CORVANE_MSG_RES_ADD_PACKAGE_MEMORY:
        return AddPackageMemory(MessagePointer<const uint8_t>(data), extra);
    default:
        return CORVANE_RETURN_OK;
    }
}

void ResourceModule::Insert(ResourceRecord record)
{
    // A loose file or block replaces what is registered under its key.
    FreeResource(record.key);
    // The key is copied first because the record is moved from in the next call.
    const NameKey key = record.key;
    resources_.emplace(key, std::move(record));
}

void ResourceModule::AddFileAt(NameKey* outKey, const std::string& diskPath, const std::string& nameText,
                               std::string_view extension)
{
    // The zero key is written before any check, so each early return reports failure; AddFolder
    // counts its successes by it.
    if (outKey)
        *outKey = NameKey();
    // Only a file that opens is registered; it is opened again when it is read.
    if (!platform::PathExists(diskPath, false) || !OpenForReading(diskPath))
        return;
    auto file = std::make_shared<ResourceFile>();
    file->diskPath = diskPath;
    ResourceRecord record;
    record.key = NameKey(nameText);
    record.extensionHash = RsHash(extension);
    record.kindHash = KindOfExtension(record.extensionHash);
    record.file = file;
    // The length stays 0 here, which LoadResource takes to mean everything from the offset to the
    // end of the file.
    record.flags = RESOURCE_FLAG_REGISTERED | RESOURCE_FLAG_OWNS_FILE;
    const NameKey key = record.key;
    Insert(std::move(record));
    openFiles_.push_back(std::move(file));
    if (outKey)
        *outKey = key;
}

void ResourceModule::AddFile(NameKey* outKey, std::string_view path, const char* name)
{
    AddFileAt(outKey, platform::ResolvePath(path), ResourceNameText(path, name), GetExtensionLower(path));
}

void ResourceModule::AddData(NameKey* outKey, std::string_view path, std::unique_ptr<uint8_t[]> data,
                             uint32_t length)
{
    ResourceRecord record;
    record.key = KeyOfPath(path);
    record.extensionHash = RsHash(GetExtensionLower(path));
    record.kindHash = KindOfExtension(record.extensionHash);
    record.flags = RESOURCE_FLAG_REGISTERED | RESOURCE_FLAG_OWNS_FILE;
    // The record keeps a copy, and the block passed in is freed on return. Null data becomes an
    // empty resource: one NUL byte and length 0.
    record.length = length;
    // The bytes are handed out NUL-terminated, like every resource's.
    record.data = CopyWithNul(data.get(), data ? length : 0);
    if (!data)
        record.length = 0;
    if (outKey)
        *outKey = record.key;
    Insert(std::move(record));
}

int ResourceModule::AddFolder(std::string_view folder)
{
    std::string disk = platform::ResolvePath(folder);
    if (!disk.empty() && disk.back() != '/')
        disk += '/';
    int count = 0;
    for (const std::string& name : platform::ListDirectory(disk)) {
        const std::string full = disk + name;
        if (name == "." || name == ".." || platform::PathExists(full, true))
            continue;
        // Names on disk are UTF-8; keys are made from GBK names.
        const std::string gbkName = platform::Utf8ToGbk(name);
        NameKey key;
        // The file is opened by its name as listed on disk, while key and extension come from the
        // converted name.
        AddFileAt(&key, full, ResourceNameText(gbkName), GetExtensionLower(gbkName));
        if (!key.IsZero())
            ++count;
    }
    return count;
}

void ResourceModule::ReportPackageFailure(const std::string& text)
{
    WriteEngineLog("%s", text.c_str());
    // The message carries only a pointer to the text, so the string must outlive this call. A list
    // never moves its elements when it grows, which keeps earlier pointers valid too.
    noticeTexts_.push_back(text);
    if (GetCore())
        PostEngineMessage(CORVANE_MODULE_NOTICE, CORVANE_NOTICE_MODULE_FAULT, MessageData(noticeTexts_.back().c_str()),
                          0);
}

int ResourceModule::RegisterMembers(ResourcePackage& package, const std::shared_ptr<ResourceFile>& file,
                                    const uint8_t* image)
{
    int visited = 0;
    PackageIndexEntry entry;
    package.Rewind();
    for (bool more = package.GetCurrentEntry(&entry); more; more = package.Next(0) && package.GetCurrentEntry(&entry)) {
        // Counted before the filter below: a package of 3 entries with one key already registered
        // returns 3 but adds 2.
        ++visited;
        // Members outside the package are never registered; a registered key stays.
        if (!package.MemberFits(entry) || resources_.count(entry.Key()))
            continue;
        ResourceRecord record;
        record.key = entry.Key();
        record.extensionHash = entry.extensionHash;
        record.kindHash = KindOfExtension(entry.extensionHash);
        record.file = file;
        record.flags = RESOURCE_FLAG_REGISTERED | RESOURCE_FLAG_PACKAGE_MEMBER;
        record.offset = entry.offset;
        record.length = entry.length;
        // Reading at this offset relies on the MemberFits test above. Without an image, data stays
        // null and LoadResource reads the member from the package file.
        if (image)
            record.data = CopyWithNul(image + entry.offset, entry.length);
        resources_.emplace(record.key, std::move(record));
    }
    return visited;
}

int ResourceModule::AddPackageFile(std::string_view path)
{
    ResourcePackage package(path);
    if (!package.IsOpen()) {
        ReportPackageFailure(FormatText("资源包%s加载失败!", std::string(path).c_str()));
        return 0;
    }
    // One entry of the file list serves every member.
    auto file = std::make_shared<ResourceFile>();
    file->diskPath = platform::ResolvePath(package.GetPath());
    openFiles_.push_back(file);
    return RegisterMembers(package, file, nullptr);
}

int ResourceModule::AddPackageMemory(const uint8_t* image, size_t size)
{
    MemoryResourcePackage package(image, size);
    if (!package.IsOpen()) {
        ReportPackageFailure(
            FormatText("资源包%llx加载失败!", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(image))));
        return 0;
    }
    // The members' bytes are copied at once: the caller may free the image afterwards.
    return RegisterMembers(package, nullptr, image);
}

int ResourceModule::HasResource(const NameKey& key) const
{
    return resources_.count(key) ? 1 : 0;
}

ResourceRecord* ResourceModule::LoadResource(const NameKey& key)
{
    auto it = resources_.find(key);
    if (it == resources_.end())
        return nullptr;
    ResourceRecord& r = it->second;
    // Cached bytes are returned even if the file has been closed since. If a caller has moved them
    // out, the read below runs again, which needs a file; a record without one then gives null.
    if (r.data)
        return &r;
    if (!r.file || r.file->closed)
        return nullptr;
    File f = OpenForReading(r.file->diskPath);
    if (!f || std::fseek(f.get(), 0, SEEK_END) != 0)
        return nullptr;
    const long size = std::ftell(f.get());
    // Checking the offset first keeps the unsigned subtraction below from wrapping round.
    if (size < 0 || uint64_t(size) < r.offset)
        return nullptr;
    uint64_t length = r.length;
    if (length == 0)
        length = uint64_t(size) - r.offset;  // the rest of the file: all of a loose file
    // The sum is done in 64 bits, so offset plus length cannot overflow. The upper limit leaves
    // room for the NUL: a 10-byte loose file allocates 11 bytes and sets data[10] to 0.
    if (length > UINT32_MAX - 1 || r.offset + length > uint64_t(size))
        return nullptr;
    std::unique_ptr<uint8_t[]> data(new uint8_t[length + 1]);
    data[length] = 0;
    if (std::fseek(f.get(), long(r.offset), SEEK_SET) != 0 || std::fread(data.get(), 1, length, f.get()) != length)
        return nullptr;
    // The record changes only after a complete read, so a failed attempt leaves it as it was and a
    // later call can try again.
    r.length = uint32_t(length);
    r.data = std::move(data);
    return &r;
}

const uint8_t* ResourceModule::GetResourceData(const NameKey& key)
{
    // The returned pointer belongs to the record and dies when the resource is freed or replaced
    // by a new registration under its key.
    ResourceRecord* r = LoadResource(key);
    return r ? r->data.get() : nullptr;
}

void ResourceModule::FreeResourceByPath(std::string_view path)
{
    FreeResource(KeyOfPath(path));
}

void ResourceModule::FreeResource(const NameKey& key)
{
    auto it = resources_.find(key);
    if (it == resources_.end())
        return;
    ResourceRecord& r = it->second;
    // Package members lack the owning flag because they share one file, and closing it would cut
    // off their siblings. Memory blocks carry the flag but have no file, hence the last test.
    if ((r.flags & RESOURCE_FLAG_REGISTERED) && (r.flags & RESOURCE_FLAG_OWNS_FILE) && r.file) {
        r.file->closed = true;
        std::erase(openFiles_, r.file);
    }
    // Erasing comes last, since r refers into the map entry.
    resources_.erase(it);
}
