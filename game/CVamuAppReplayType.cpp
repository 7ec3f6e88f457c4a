// The replay file type for the desktop: a MIME type for "*.qvrep" and a desktop entry
// that opens such a file with this program, both for the user only.
#include "game/CVamuApp.h"

#include "framework/app/HallSettings.h"
#include "game/DesktopEntry.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/TextCodec.h"

#include <string>
#include <string_view>

namespace {

// Both paths are appended directly to the user data folder's path, which therefore has to end in a
// slash.
const std::string kMimeFile = "mime/packages/zabrik-qvreplay.xml";
const std::string kDesktopFile = "applications/zabrik-qvreplay.desktop";
constexpr const char* kProgramFolders[] = {"/usr/bin/", "/usr/local/bin/", "/bin/"};

// A u8 literal is UTF-8 whatever the compiler's own character set, but its char8_t type does not
// convert to std::string; the cast changes only the type, not the bytes.
std::string Utf8(const char8_t* text)
{
    return reinterpret_cast<const char*>(text);
}

std::string MimeTypeText()
{
    return Utf8(u8"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                u8"<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                u8"  <mime-type type=\"application/x-qvreplay\">\n"
                u8"    <comment>Qorvia存盘文件</comment>\n"
                u8"    <glob pattern=\"*.qvrep\"/>\n"
                u8"  </mime-type>\n"
                u8"</mime-info>\n");
}

// The MimeType line must name the same type as MimeTypeText declares, or the desktop would not
// connect "*.qvrep" files with this entry. NoDisplay keeps the entry out of the menus while it can
// still open files.
std::string DesktopEntryText(const std::string& program, const std::string& icon)
{
    std::string text = Utf8(u8"[Desktop Entry]\n"
                            u8"Type=Application\n"
                            u8"Name=QvReplay\n"
                            u8"Comment=Qorvia存盘文件\n"
                            u8"MimeType=application/x-qvreplay;\n"
                            u8"NoDisplay=true\n"
                            u8"Terminal=false\n");
    text += "Exec=" + DesktopExecLine(program) + "\n";
    if (!icon.empty())
        text += "Icon=" + icon + "\n";
    return text;
}

// Writes the file when its content differs; true when it was written.
bool WriteWhenChanged(const std::string& path, const std::string& text)
{
    std::string old;
    // A file that cannot be read counts as changed. False therefore means either equal content or
    // a failed write, and in both cases the caller has no reason to run its tool.
    if (platform::ReadWholeFile(path, old) && old == text)
        return false;
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos)
        platform::CreateDirectories(path.substr(0, slash));
    return platform::WriteWholeFile(path, text);
}

void RunTool(platform::ProcessSpawner& spawner, const char* name, const std::string& folder)
{
    platform::SpawnRequest request;
    // The first folder's path stays as the fallback when the tool is found in none of them;
    // otherwise the first match in the list's order is taken.
    request.program = std::string(kProgramFolders[0]) + name;
    for (const char* programFolder : kProgramFolders) {
        if (platform::PathExists(std::string(programFolder) + name, false)) {
            request.program = std::string(programFolder) + name;
            break;
        }
    }
    request.arguments = {platform::Utf8ToGbk(folder)};
    spawner.Spawn(request);  // a missing tool only leaves the desktop's caches as they were
}

}  // namespace

void CVamuApp::RegisterReplayFileType()
{
    const std::string data = platform::UserDataFolder();
    // Without a user data folder there is nowhere to register, so the type is left out.
    if (data.empty())
        return;
    const std::string iconPath = platform::ResolvePath(GetHallDir() + "share/Image/common/replayico.ico");
    // With no icon file the path is empty and the entry gets no Icon line.
    const std::string icon = platform::PathExists(iconPath, false) ? iconPath : std::string();
    // The tool takes the "mime" folder itself, not the "packages" folder below it where the file
    // was written.
    if (WriteWhenChanged(data + kMimeFile, MimeTypeText()))
        RunTool(GetSpawner(), "update-mime-database", data + "mime");
    // The program's path and the icon's are part of the compared text, so moving the program gets
    // the entry rewritten at the next start.
    if (WriteWhenChanged(data + kDesktopFile, DesktopEntryText(platform::ExecutablePath(), icon)))
        RunTool(GetSpawner(), "update-desktop-database", data + "applications");
}
