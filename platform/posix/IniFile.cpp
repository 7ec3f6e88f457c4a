/*
 * Reads and edits INI files without keeping anything between calls: each call resolves the path,
 * loads the whole file and works on that copy. The two writing functions save the whole text
 * again, but only when the edit returns true.
 */
#include "platform/IniFile.h"

#include "platform/Files.h"
#include "platform/IniText.h"

namespace platform {
namespace {

IniText Load(const std::string& diskPath)
{
    std::string bytes;
    // A file that cannot be read counts as empty, so lookups in it fall back to the caller's
    // default.
    if (!ReadWholeFile(diskPath, bytes))
        return IniText();
    return IniText(bytes);
}

}  // namespace

std::string IniGetString(std::string_view path, std::string_view section, std::string_view key,
                         std::string_view defaultValue)
{
    std::optional<std::string> value = Load(ResolvePath(path)).Get(section, key);
    return value ? std::move(*value) : std::string(defaultValue);
}

int IniGetInt(std::string_view path, std::string_view section, std::string_view key, int defaultValue)
{
    return Load(ResolvePath(path)).GetInt(section, key, defaultValue);
}

std::vector<std::string> IniGetKeys(std::string_view path, std::string_view section)
{
    return Load(ResolvePath(path)).Keys(section);
}

bool IniWriteString(std::string_view path, std::string_view section, std::string_view key,
                    std::optional<std::string_view> value)
{
    const std::string disk = ResolvePath(path);
    IniText text = Load(disk);
    // When Set() returns false nothing is written, and that counts as success; false comes only
    // from a failed write.
    return !text.Set(section, key, value) || WriteWholeFile(disk, text.Bytes());
}

bool IniDeleteSection(std::string_view path, std::string_view section)
{
    const std::string disk = ResolvePath(path);
    IniText text = Load(disk);
    return !text.DeleteSection(section) || WriteWholeFile(disk, text.Bytes());
}

}  // namespace platform
