// Paths and patterns from outside (replay and skin folders, file names from the hall):
// the file wildcards, checked against a plain reference matcher, and folder chains
// created and tested inside a scratch program folder.
#include "engine/core/EngineFiles.h"
#include "engine/core/WildcardMatch.h"
#include "fuzz/ScratchFolder.h"
#include "platform/Files.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

char Lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Table of which pattern prefixes match which name prefixes.
bool ReferenceMatch(std::string_view pattern, std::string_view name)
{
    std::vector<std::vector<char>> m(pattern.size() + 1, std::vector<char>(name.size() + 1, 0));
    m[0][0] = 1;
    for (size_t p = 1; p <= pattern.size(); ++p) {
        const char c = pattern[p - 1];
        m[p][0] = c == '*' && m[p - 1][0];
        for (size_t n = 1; n <= name.size(); ++n) {
            if (c == '*')
                m[p][n] = m[p - 1][n] || m[p][n - 1];
            else
                m[p][n] = m[p - 1][n - 1] && (c == '?' || Lower(c) == Lower(name[n - 1]));
        }
    }
    return m[pattern.size()][name.size()];
}

// True when the on-disk form of the path stays inside the scratch folder, so the input
// may create folders there.
bool StaysInside(std::string_view gbkPath, const std::string& folder)
{
    const std::string disk = platform::ResolvePath(gbkPath);
    if (disk.compare(0, folder.size(), folder) != 0)
        return false;
    for (const auto& part : std::filesystem::path(disk))
        if (part == "..")
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const fuzz::ScratchFolder folder("names", true);
    if (size < 1 || size > 1024)
        return 0;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] & 1) {
        const size_t cut = text.size() * (data[0] >> 1) / 128;
        const std::string_view pattern = text.substr(0, cut);
        const std::string_view name = text.substr(cut);
        if (WildcardMatch(pattern, name) != ReferenceMatch(pattern, name))
            __builtin_trap();
        return 0;
    }
    folder.Empty();
    const std::string path(text);
    const bool create = (data[0] & 2) && StaysInside(path, folder.Path());
    // A chain made must be found whole afterwards.
    if (MakeDirectoryChain(path, create) && create && !MakeDirectoryChain(path, false))
        __builtin_trap();
    FileExists(path);
    FileExists(path + "\\*");
    GetExtensionLower(path);
    GetFileBaseName(path);
    GetFileNameWithExt(path);
    return 0;
}
