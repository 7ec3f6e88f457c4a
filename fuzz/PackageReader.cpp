// Package images from outside: the reader's index walk and member reads, and the
// resource module registering and reading the members; a package that opens is also
// written to a file and read through the file-backed reader (which must find the same
// members with the same bytes) and registered from the file.
#include "engine/resources/ResourceModule.h"
#include "engine/resources/ResourcePackage.h"
#include "platform/Files.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

// A file of this process's own for the file-backed reader, removed when it ends.
struct PackageFile {
    std::string path = (std::filesystem::temp_directory_path() /
                        ("zabrik-fuzz-package-" + std::to_string(std::random_device{}()) + ".zqr"))
                           .string();
    ~PackageFile()
    {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
};

const std::string& PackagePath()
{
    static const PackageFile file;
    return file.path;
}

void ReadFromFile(MemoryResourcePackage& memory, const std::vector<uint8_t>& image)
{
    if (!platform::WriteWholeFile(PackagePath(), std::string(image.begin(), image.end())))
        return;
    ResourcePackage file(PackagePath());
    if (!file.IsOpen() || file.GetEntryCount() != memory.GetEntryCount())
        __builtin_trap();
    for (uint32_t i = 0; i < file.GetEntryCount(); ++i)
        if (file.ReadNew(i) != memory.ReadNew(i))
            __builtin_trap();
    ResourceModule module;
    module.AddPackageFile(PackagePath());
    for (uint32_t i = 0; i < file.GetEntryCount(); ++i)
        module.GetResourceData(file.GetEntry(i)->Key());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exact-size copy, so reads past the end are caught.
    std::vector<uint8_t> image(data, data + size);
    MemoryResourcePackage package(image.data(), image.size());
    if (package.IsOpen()) {
        package.Rewind();
        PackageIndexEntry entry{};
        for (bool more = package.GetCurrentEntry(&entry); more; more = package.Next(0) && package.GetCurrentEntry(&entry)) {
            const uint32_t n = package.GetCurrentEntryNumber();
            if (auto bytes = package.ReadNew(n)) {
                std::vector<uint8_t> buffer(bytes->size());
                package.ReadInto(n, buffer.data(), buffer.size());
            }
        }
        package.Rewind();
        while (package.Next(entry.extensionHash)) {
        }
        package.ReadNew(package.GetEntryCount());

        // Only packages that open: a failure would write the engine log on every run.
        ResourceModule module;
        module.AddPackageMemory(image.data(), image.size());
        for (uint32_t i = 0; i < package.GetEntryCount(); ++i)
            module.GetResourceData(package.GetEntry(i)->Key());
        ReadFromFile(package, image);
    }
    return 0;
}
