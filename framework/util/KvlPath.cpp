/*
 * Works on program paths as raw GBK bytes: it reports the program folder, picks parts out of a
 * path, tests for existence and copies bounded text. Splitting only moves views over the caller's
 * path; bytes are copied once the parts are known.
 */
#include "framework/util/KvlPath.h"

#include "platform/Files.h"
#include "platform/TextCodec.h"

#include <cstring>

void GetModuleDir(std::string& out)
{
    out = platform::Utf8ToGbk(platform::ProgramFolder());
}

void ComposePath(std::string_view path, int flags, std::string& out)
{
    std::string_view drive;
    // Only a single ASCII letter before the colon counts as a drive; it is cut off so that the
    // directory starts behind it.
    if (path.size() >= 2 && path[1] == ':' &&
        ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'))) {
        drive = path.substr(0, 2);
        path.remove_prefix(2);
    }
    // '\' (0x5C) can be the second byte of a GBK character, so walk whole characters.
    size_t lastSeparator = std::string_view::npos;
    for (size_t i = 0; i < path.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(path[i]);
        // A lead byte at the very end has no partner to skip and matches neither separator.
        if (c > 0x80 && i + 1 < path.size()) {
            ++i;
            continue;
        }
        if (c == '\\' || c == '/')
            lastSeparator = i;
    }
    size_t nameStart = lastSeparator == std::string_view::npos ? 0 : lastSeparator + 1;
    std::string_view directory = path.substr(0, nameStart);
    std::string_view name = path.substr(nameStart);
    // A plain byte search is enough here, since GBK second bytes start at 0x40, above '.' (0x2E).
    // "a.tar.gz" splits into "a.tar" and ".gz"; ".cfg" is all extension.
    size_t dot = name.rfind('.');
    std::string_view fileName = dot == std::string_view::npos ? name : name.substr(0, dot);
    std::string_view extension = dot == std::string_view::npos ? std::string_view() : name.substr(dot);

    // The parts still point into the caller's path, so out must not be the string that holds it.
    out.clear();
    if (flags & kPathDrive)
        out += drive;
    if (flags & kPathDirectory)
        out += directory;
    if (flags & kPathFileName)
        out += fileName;
    if (flags & kPathExtension)
        out += extension;
}

bool PathExists(std::string_view path, bool wantDirectory)
{
    if (path.empty())
        return false;
    return platform::PathExists(platform::ResolvePath(path), wantDirectory);
}

void CopyHostPart(std::string& out, const char* text, int length)
{
    out.clear();
    if (!text)
        return;
    size_t available = std::strlen(text);
    if (length == -1) {
        out.assign(text, available);
        return;
    }
    // Must come before the cast, which would turn a negative length into a huge one.
    if (length < 0)
        return;
    size_t wanted = static_cast<size_t>(length);
    out.assign(text, wanted < available ? wanted : available);
}
