/*
 * Resolves engine paths to disk paths for reading, writing, existence tests and folder creation,
 * and takes file names apart. Paths stay GBK here and pass through platform::ResolvePath before
 * they reach the disk. The scans step over two-byte characters whole, since a second byte can
 * equal a backslash. The name helpers build on each other: the folder is cut off first, then the
 * extension is sought in what remains.
 */
#include "engine/core/EngineFiles.h"

#include "engine/core/EngineLog.h"
#include "engine/core/EngineText.h"
#include "engine/core/WildcardMatch.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/TextCodec.h"

#include <vector>

namespace {

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

// Offset of the file name: just after the last separator that is not the second byte
// of a two-byte character.
size_t NameStart(std::string_view path)
{
    size_t start = 0;
    for (size_t i = 0; i < path.size(); ++i) {
        // A byte from 0x80 up leads a two-byte character, and the second byte may be 0x5C, the
        // code of the backslash. A lead byte at the very end just finishes the loop.
        if (static_cast<unsigned char>(path[i]) >= 0x80) {
            ++i;
            continue;
        }
        if (IsSeparator(path[i]))
            start = i + 1;
    }
    return start;
}

// Offset of the extension's dot within `name`, or npos.
size_t ExtensionDot(std::string_view name)
{
    size_t dot = std::string_view::npos;
    for (size_t i = 0; i < name.size(); ++i) {
        if (static_cast<unsigned char>(name[i]) >= 0x80) {
            ++i;
            continue;
        }
        // The last dot wins: "a.tar.gz" gives offset 5. A name such as ".cfg" gives 0, so its base
        // name is empty.
        if (name[i] == '.')
            dot = i;
    }
    return dot;
}

bool HasWildcard(std::string_view text)
{
    return text.find_first_of("*?") != std::string_view::npos;
}

}  // namespace

std::string GetProgramFolder()
{
    return platform::Utf8ToGbk(platform::ProgramFolder());
}

std::string GetProgramFilePath(std::string_view name)
{
    return GetProgramFolder() + std::string(name);
}

bool ProgramFileExists(std::string_view name)
{
    return FileExists(GetProgramFilePath(name));
}

bool FileExists(std::string_view path)
{
    if (path.empty())
        return false;
    const size_t start = NameStart(path);
    const std::string_view name = path.substr(start);
    // Wildcards count only in the last component; in the folder part they are taken literally.
    if (!HasWildcard(name)) {
        const std::string disk = platform::ResolvePath(path);
        return platform::PathExists(disk, false) || platform::PathExists(disk, true);
    }
    const std::string folder = platform::ResolvePath(start == 0 ? std::string_view("./") : path.substr(0, start));
    // Converted because the pattern must be in the same encoding as the listed entries.
    const std::string pattern = platform::GbkToUtf8(name);
    for (const std::string& entry : platform::ListDirectory(folder))
        if (WildcardMatch(pattern, entry))
            return true;
    return false;
}

std::optional<std::string> ReadWholeFile(std::string_view path)
{
    if (path.empty())
        return std::nullopt;
    std::string bytes;
    if (!platform::ReadWholeFile(platform::ResolvePath(path), bytes)) {
        // The copy supplies the terminating NUL that %s needs and a string_view does not promise.
        WriteEngineLog("文件%s 打开失败!", std::string(path).c_str());
        return std::nullopt;
    }
    return bytes;
}

bool WriteWholeFile(std::string_view path, const void* data, size_t length)
{
    if (path.empty())
        return false;
    const std::string disk = platform::ResolvePath(path);
    // A null pointer is treated like a length of 0: the file is emptied and the answer is false.
    if (length == 0 || data == nullptr) {
        platform::WriteWholeFile(disk, std::string_view("", 0));
        return false;
    }
    return platform::WriteWholeFile(disk, std::string_view(static_cast<const char*>(data), length));
}

// Cuts the path into components, then rebuilds it one component at a time, so each parent is
// checked or created before its child. Folders already created stay when a later one fails.
bool MakeDirectoryChain(std::string_view path, bool create)
{
    // Cut into components; doubled separators and a trailing one start no component.
    std::vector<std::string> parts;
    std::string current;
    for (size_t i = 0; i < path.size(); ++i) {
        const char c = path[i];
        if (static_cast<unsigned char>(c) >= 0x80 && i + 1 < path.size()) {
            current += c;
            current += path[++i];
        } else if (IsSeparator(c)) {
            // An empty component is kept only at the front, where it marks an absolute path:
            // "/data//x/" gives "", "data", "x".
            if (!current.empty() || parts.empty())
                parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty())
        parts.push_back(current);
    if (parts.empty())
        return false;

    // An absolute path starts at the root, which exists; a relative one lies in the
    // program folder, whose own components are not this chain's business.
    std::string prefix = parts[0].empty() ? "" : GetProgramFolder();
    bool first = true;
    for (const std::string& part : parts) {
        prefix += part;
        // The empty first component is the root and needs no test; adding the separator below
        // turns the prefix into "/".
        if (!(first && part.empty())) {
            const std::string disk = platform::ResolvePath(prefix);
            if (!platform::PathExists(disk, true)) {
                if (!create)
                    return false;
                if (!platform::CreateDirectories(disk)) {
                    platform::ShowMessageBox("", "Build   Directory   " + prefix + "   Fail!",
                                             platform::MessageBoxIcon::None);
                    return false;
                }
            }
        }
        first = false;
        prefix += '/';
    }
    return true;
}

std::string GetExtensionLower(std::string_view path)
{
    // The folder is cut off first, so a dot in it does not count: "v1.2/readme" has no extension.
    const std::string_view name = path.substr(NameStart(path));
    const size_t dot = ExtensionDot(name);
    if (dot == std::string_view::npos)
        return {};
    std::string ext(name.substr(dot));
    LowerCaseAscii(ext);
    return ext;
}

std::string GetFileBaseName(std::string_view path)
{
    const std::string_view name = path.substr(NameStart(path));
    // Without a dot the length is npos, which takes the whole name.
    return std::string(name.substr(0, ExtensionDot(name)));
}

std::string GetFileNameWithExt(std::string_view path)
{
    return GetFileBaseName(path) + GetExtensionLower(path);
}
