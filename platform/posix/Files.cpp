/*
 * Finds the program's, system and user data folders and does the disk work on paths below them.
 * ResolvePath turns a GBK path with backslashes into a disk path, matching names without regard to
 * ASCII case through ListDirectory; the other calls take such disk paths as they are. The program
 * and system folders are shared state behind one lock and can be overridden by their setters.
 * Folder names from the getters end in '/', so callers can append a name directly.
 */
#include "platform/Files.h"

#include "platform/AsciiCase.h"
#include "platform/TextCodec.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace platform {
namespace fs = std::filesystem;

namespace {

// Guards both folder strings. It is not recursive, so the Default functions called while it is
// held must not call the folder getters or setters.
std::mutex g_folderLock;
std::string g_folder;
std::string g_systemFolder;

std::string WithSlash(std::string folder)
{
    if (folder.empty() || folder.back() != '/')
        folder.push_back('/');
    return folder;
}

std::string DefaultFolder()
{
    // An empty variable counts as unset, here and in the lookups below.
    if (const char* home = std::getenv("ZABRIK_HOME"); home && *home)
        return WithSlash(home);
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // Without a readable link to the executable, the current directory serves as the program
    // folder.
    if (ec)
        return WithSlash(fs::current_path(ec).string());
    return WithSlash(exe.parent_path().string());
}

std::string DefaultSystemFolder()
{
    if (const char* dir = std::getenv("ZABRIK_SYSTEM_DIR"); dir && *dir)
        return WithSlash(dir);
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
        return WithSlash(config) + "zabrik/";
    if (const char* home = std::getenv("HOME"); home && *home)
        return WithSlash(home) + ".config/zabrik/";
    return WithSlash(fs::temp_directory_path().string()) + "zabrik/";
}

}  // namespace

std::string SystemFolder()
{
    std::lock_guard<std::mutex> guard(g_folderLock);
    // The default is worked out anew on each call and not stored, so setting an empty folder
    // returns to it.
    return g_systemFolder.empty() ? DefaultSystemFolder() : g_systemFolder;
}

void SetSystemFolder(std::string_view diskFolder)
{
    std::lock_guard<std::mutex> guard(g_folderLock);
    g_systemFolder = diskFolder.empty() ? std::string() : WithSlash(std::string(diskFolder));
}

std::string ProgramFolder()
{
    std::lock_guard<std::mutex> guard(g_folderLock);
    // Kept after the first call, so later changes of the environment or current directory do not
    // move the program folder.
    if (g_folder.empty())
        g_folder = DefaultFolder();
    return g_folder;
}

void SetProgramFolder(std::string_view diskFolder)
{
    std::lock_guard<std::mutex> guard(g_folderLock);
    g_folder = WithSlash(std::string(diskFolder));
}

std::string UserDataFolder()
{
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
        return WithSlash(data);
    if (const char* home = std::getenv("HOME"); home && *home)
        return WithSlash(home) + ".local/share/";
    return {};
}

std::string ResolvePath(std::string_view gbkPath)
{
    // Conversion comes before the backslash replacement: the second byte of a GBK character can be
    // 0x5C, and replacing it first would break the character.
    std::string path = GbkToUtf8(gbkPath);
    for (char& c : path)
        if (c == '\\')
            c = '/';
    std::string result;
    if (!path.empty() && path[0] == '/') {
        result = "/";
    } else {
        result = ProgramFolder();
    }
    // Walk the components; once one does not exist the rest are taken as given.
    bool matching = true;
    size_t pos = 0;
    while (pos <= path.size()) {
        size_t slash = path.find('/', pos);
        if (slash == std::string::npos)
            slash = path.size();
        std::string part = path.substr(pos, slash - pos);
        pos = slash + 1;
        if (part.empty()) {
            // An empty last component means the path ended in a separator, which is kept: "Data\"
            // gives "Data/". Empty components elsewhere are dropped, so doubled separators
            // collapse.
            if (slash == path.size() && !result.empty() && result.back() != '/')
                result.push_back('/');
            if (slash == path.size())
                break;
            continue;
        }
        if (!result.empty() && result.back() != '/')
            result.push_back('/');
        // "." and ".." pass through unchanged and do not end the matching.
        if (matching && part != "." && part != "..") {
            std::error_code ec;
            // An exact name wins; the directory is listed only when that fails. With program
            // folder "/opt/p/" and "data/pic.bmp" on disk, "Data\PIC.bmp" resolves to
            // "/opt/p/data/pic.bmp". A file yet to be created keeps the spelling given.
            if (!fs::exists(fs::path(result + part), ec)) {
                std::string found;
                for (const std::string& name : ListDirectory(result.empty() ? "." : result)) {
                    if (EqualsIgnoringAsciiCase(name, part)) {
                        found = name;
                        break;
                    }
                }
                if (found.empty())
                    matching = false;
                else
                    part = found;
            }
        }
        result += part;
        if (slash == path.size())
            break;
    }
    return result;
}

bool PathExists(const std::string& diskPath, bool wantDirectory)
{
    std::error_code ec;
    fs::file_status st = fs::status(fs::path(diskPath), ec);
    if (ec || !fs::exists(st))
        return false;
    // Symbolic links are followed, and anything that exists without being a directory counts as a
    // file.
    return fs::is_directory(st) == wantDirectory;
}

std::string CanonicalPath(const std::string& diskPath)
{
    if (diskPath.empty())
        return {};
    std::error_code ec;
    // Resolves links and dots, which requires the path to exist; otherwise the result is empty.
    const fs::path canonical = fs::canonical(fs::path(diskPath), ec);
    if (ec)
        return {};
    return canonical.string();
}

bool CreateDirectories(const std::string& diskPath)
{
    std::error_code ec;
    fs::create_directories(fs::path(diskPath), ec);
    // The error code is not consulted: what counts is that the directory exists afterwards,
    // including one that was there before.
    return PathExists(diskPath, true);
}

std::vector<std::string> ListDirectory(const std::string& diskPath)
{
    std::vector<std::string> names;
    std::error_code ec;
    // Gives bare names in no fixed order, without "." and "..". An unreadable directory gives an
    // empty list, and an error midway ends it early.
    for (fs::directory_iterator it(fs::path(diskPath), ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    return names;
}

bool ReadWholeFile(const std::string& diskPath, std::string& out)
{
    out.clear();
    std::FILE* f = std::fopen(diskPath.c_str(), "rb");
    if (!f)
        return false;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        out.append(buf, n);
    // fread also returns 0 on an error, so the stream is asked which it was; out may then hold
    // part of the file.
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

bool WriteWholeFile(const std::string& diskPath, std::string_view bytes)
{
    // The new contents go to a neighbour in the same directory and are renamed over the target, so
    // a failed write leaves the old file in place.
    std::string temp = diskPath + ".tmp~";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f)
        return false;
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closing flushes buffered bytes and can itself fail, so its result counts, and fclose runs
    // even after a failed write.
    ok = (std::fclose(f) == 0) && ok;
    if (ok)
        ok = std::rename(temp.c_str(), diskPath.c_str()) == 0;
    if (!ok)
        std::remove(temp.c_str());
    return ok;
}

bool AppendToFile(const std::string& diskPath, std::string_view bytes)
{
    std::FILE* f = std::fopen(diskPath.c_str(), "ab");
    if (!f)
        return false;
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return (std::fclose(f) == 0) && ok;
}

bool RemoveFile(const std::string& diskPath)
{
    return std::remove(diskPath.c_str()) == 0;
}

}  // namespace platform
