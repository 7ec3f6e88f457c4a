// Package images from outside: the reader's index walk and member reads, and the
// resource module registering and reading the members.
#include "engine/resources/ResourceModule.h"
#include "engine/resources/ResourcePackage.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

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
    }
    return 0;
}
