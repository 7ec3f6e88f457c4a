/*
 * Works out which replay file the program was started with. ParseReplayCommandLine rebuilds the
 * full command line from the program path and the argument text, and ReplayPathFromCommandLine
 * cuts out what follows the path. The result reaches replayPath_ only if the file exists; replay
 * mode depends on the ending as well.
 */
#include "game/CCardGameApp.h"

#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/TextCodec.h"

#include <algorithm>

namespace {

constexpr std::string_view kReplayEnding = "qvrep";

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

}  // namespace

CCardGameApp::CCardGameApp(std::string gameName, int defaultPort, int versionMajor, int versionMinor)
    : CGameAppBase(std::move(gameName), defaultPort, versionMajor, versionMinor)
{
}

// What follows the program path is taken as one name: "D:\My Games\t.exe" "E:\a.qvrep", both
// quoted, gives E:\a.qvrep, while two arguments come back as one name with the blanks between
// them.
std::string CCardGameApp::ReplayPathFromCommandLine(std::string_view commandLine, std::string_view programPath)
{
    std::string line(commandLine);
    std::replace(line.begin(), line.end(), '"', ' ');
    const std::string_view trimmed = Trim(line);
    // Searching for an empty path would match at 0 and return the whole line as the file name.
    if (programPath.empty())
        return {};
    const size_t at = trimmed.find(programPath);
    if (at == std::string_view::npos)
        return {};
    return std::string(Trim(trimmed.substr(at + programPath.size())));
}

std::string CCardGameApp::GetProgramPath() const
{
    return platform::Utf8ToGbk(platform::ExecutablePath());
}

bool CCardGameApp::ReplayFileExists(const std::string& path) const
{
    return platform::PathExists(platform::ResolvePath(path), false);
}

void CCardGameApp::ParseReplayCommandLine()
{
    const std::string program = GetProgramPath();
    // The program path in front of its arguments, quoted when it holds a blank.
    const bool quote = program.find(' ') != std::string::npos;
    const std::string line = (quote ? '"' + program + '"' : program) + ' ' + platform::CommandLineText();
    const std::string file = ReplayPathFromCommandLine(line, program);
    if (file.empty() || !ReplayFileExists(file))
        return;
    replayPath_ = file;
    // The size test must come first: for a name under 5 characters the subtraction wraps and
    // substr throws.
    if (file.size() >= kReplayEnding.size() &&
        std::string_view(file).substr(file.size() - kReplayEnding.size()) == kReplayEnding)
        SetReplayFile(1);
}
