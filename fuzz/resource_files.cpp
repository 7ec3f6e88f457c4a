// Loose files and folders from outside (a skin or data folder as it lies on disk): the
// input is a list of files (a name length byte, the name, a length byte, the bytes),
// written into a scratch folder that is registered as a folder, file by file and under
// names from the input. Every file registered must read back as the bytes on disk.
#include "engine/resources/ResourceModule.h"
#include "fuzz/ScratchFolder.h"
#include "platform/Files.h"
#include "platform/TextCodec.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct LooseFile {
    std::string name;  // as on disk
    std::string bytes;
};

// Names the file system takes: no separator, no NUL, not "." or "..".
bool UsableName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

std::vector<LooseFile> ReadFiles(const uint8_t* data, size_t size)
{
    std::vector<LooseFile> files;
    size_t at = 0;
    while (at < size && files.size() < 8) {
        const size_t nameLength = data[at++] % 64 + 1;
        if (size - at < nameLength + 1)
            break;
        LooseFile file;
        file.name.assign(reinterpret_cast<const char*>(data + at), nameLength);
        at += nameLength;
        const size_t length = data[at++];
        const size_t n = size - at < length ? size - at : length;
        file.bytes.assign(reinterpret_cast<const char*>(data + at), n);
        at += n;
        if (UsableName(file.name))
            files.push_back(std::move(file));
    }
    return files;
}

// The bytes registered under the key must be those on disk.
void CheckRead(ResourceModule& module, const NameKey& key, const std::string& bytes)
{
    ResourceRecord* record = module.LoadResource(key);
    if (record == nullptr || record->length != bytes.size() ||
        std::memcmp(record->data.get(), bytes.data(), bytes.size()) != 0 || record->data[bytes.size()] != 0)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const fuzz::ScratchFolder folder("resources", true);
    if (size < 1)
        return 0;
    folder.Empty();
    const std::vector<LooseFile> files = ReadFiles(data + 1, size - 1);
    platform::CreateDirectories(folder.Path() + "skin");
    // The last file written under a name is the one on disk.
    std::map<std::string, std::string> onDisk;
    for (const LooseFile& file : files)
        if (platform::WriteWholeFile(folder.Path() + "skin/" + file.name, file.bytes))
            onDisk[file.name] = file.bytes;

    ResourceModule module;
    const int count = module.AddFolder(data[0] & 1 ? "skin" : "SKIN\\");
    if (count != static_cast<int>(onDisk.size()))
        __builtin_trap();
    // Names that lead to the same key replace each other; only a key of one file is
    // sure to hold that file's bytes.
    std::map<NameKey, int> uses;
    for (const auto& [name, bytes] : onDisk)
        ++uses[ResourceModule::KeyOfPath(platform::Utf8ToGbk(name))];
    for (const auto& [name, bytes] : onDisk) {
        const std::string gbk = platform::Utf8ToGbk(name);
        const NameKey key = ResourceModule::KeyOfPath(gbk);
        if (uses[key] == 1)
            CheckRead(module, key, bytes);
        // A disk name that is no text in either encoding names another file once
        // converted (its bytes become '?'), and a backslash in it is a separator in a
        // program path: only names a path can name are looked up by path.
        if (platform::GbkToUtf8(gbk) != name || name.find('\\') != std::string::npos)
            continue;

        // The same file alone, by its path and under a name from the input.
        ResourceModule loose;
        NameKey byPath;
        loose.AddFile(&byPath, "skin\\" + gbk);
        if (!byPath.IsZero())
            CheckRead(loose, byPath, bytes);
        NameKey named;
        const std::string alias = bytes.substr(0, 16);
        loose.AddFile(&named, "skin/" + gbk, alias.c_str());
        if (!named.IsZero())
            CheckRead(loose, named, bytes);

        // A file closed before it was read has nothing left to read.
        ResourceModule closed;
        NameKey unread;
        closed.AddFile(&unread, "skin\\" + gbk);
        closed.Release();
        if (!unread.IsZero() && closed.LoadResource(unread) != nullptr)
            __builtin_trap();
    }
    return 0;
}
