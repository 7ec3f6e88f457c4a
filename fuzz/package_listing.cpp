// The package tool's "list" and "extract" on outside packages: the index table, and
// every entry extracted by its written key, which must give the reader's own bytes for
// a member inside the package and fail for one outside it.
#include "engine/resources/ResourcePackage.h"
#include "tools/zqrtool/PackageListing.h"

#include <cinttypes>
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exact-size copy, so reads past the end are caught.
    const std::vector<uint8_t> image(data, data + size);
    MemoryResourcePackage package(image.data(), image.size());
    if (!package.IsOpen())
        return 0;
    const std::string listing = zqrtool::ListPackage(package);
    for (uint32_t i = 0; i < package.GetEntryCount(); ++i) {
        const PackageIndexEntry& entry = *package.GetEntry(i);
        char key[32];
        std::snprintf(key, sizeof key, "%08" PRIX32 ":%08" PRIx32 ":%08" PRIX32, entry.keyA, entry.keyB, entry.keyC);
        std::vector<uint8_t> bytes;
        std::string error;
        const bool found = zqrtool::ExtractMember(package, key, &bytes, &error);
        // An earlier entry of the same key is the one extracted.
        uint32_t first = 0;
        while (package.GetEntry(first)->Key() != entry.Key())
            ++first;
        const auto expected = package.ReadNew(first);
        if (found != expected.has_value() || (found && bytes != *expected))
            __builtin_trap();
    }
    std::vector<uint8_t> bytes;
    std::string error;
    const std::string name(listing.end() - std::min<size_t>(listing.size(), 40), listing.end());
    zqrtool::ExtractMember(package, name, &bytes, &error);
    return 0;
}
