/*
 * Opens web pages and local paths with the desktop's opener. The public calls check and convert
 * their input, then pass it to Launch, which runs xdg-open directly, without a command shell, and
 * records its pid. Finished children are collected at the next launch and the remaining ones in
 * the destructor.
 */
#include "platform/Shell.h"

#include "platform/Files.h"
#include "platform/TextCodec.h"

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <cctype>
#include <mutex>
#include <vector>

extern char** environ;

namespace platform {

namespace {

// The prefix must be given in lower case, since only the text is lowered.
bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}

class XdgShell final : public Shell {
public:
    ~XdgShell() override
    {
        std::lock_guard<std::mutex> guard(lock_);
        Reap(false);
    }

protected:
    bool Launch(const std::string& utf8Url) override
    {
        std::lock_guard<std::mutex> guard(lock_);
        // Collecting here keeps exited openers from piling up as zombies; those still running are
        // not waited for.
        Reap(true);
        std::string program = "xdg-open";
        std::string argument = utf8Url;
        char* argv[] = {program.data(), argument.data(), nullptr};
        pid_t pid = 0;
        if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0)
            return false;
        children_.push_back(pid);
        return true;
    }

private:
    // Collects finished openers (all of them, waiting, when `finishedOnly` is clear).
    void Reap(bool finishedOnly)
    {
        std::vector<pid_t> running;
        for (pid_t pid : children_) {
            const pid_t result = waitpid(pid, nullptr, finishedOnly ? WNOHANG : 0);
            // Zero means the child is still running. A pid or an error drops the entry, so a child
            // that cannot be waited for is not kept forever.
            if (result == 0)
                running.push_back(pid);
        }
        children_.swap(running);
    }

    std::mutex lock_;
    std::vector<pid_t> children_;
};

}  // namespace

bool Shell::IsWebAddress(std::string_view url)
{
    size_t schemeLength = 0;
    if (StartsWithNoCase(url, "http://"))
        schemeLength = 7;
    else if (StartsWithNoCase(url, "https://"))
        schemeLength = 8;
    else
        return false;
    if (url.size() <= schemeLength || url[schemeLength] == '/')
        return false;
    for (char c : url) {
        const auto byte = static_cast<unsigned char>(c);
        // Refuses control characters, space and DEL. Bytes from 0x80 up pass, which leaves GBK
        // text allowed.
        if (byte < 0x21 || byte == 0x7F)
            return false;
    }
    return true;
}

bool Shell::OpenWebPage(std::string_view gbkUrl)
{
    if (!IsWebAddress(gbkUrl))
        return false;
    return Launch(GbkToUtf8(gbkUrl));
}

bool Shell::OpenLocalPath(const std::string& diskPath)
{
    // Only absolute paths are taken, so the result does not depend on the current folder.
    if (diskPath.empty() || diskPath[0] != '/')
        return false;
    const std::string canonical = CanonicalPath(diskPath);
    if (canonical.empty())
        return false;
    return Launch(canonical);
}

Shell& SystemShell()
{
    static XdgShell shell;
    return shell;
}

}  // namespace platform
