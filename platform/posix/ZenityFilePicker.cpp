/*
 * Asks the user for a file by running the zenity dialog as a child process and reading its
 * standard output through a pipe. The exit status and the answer decide between chosen, cancelled
 * and not available; the path is written only when a file was chosen.
 */
#include "platform/FilePicker.h"

#include "platform/Files.h"
#include "platform/TextCodec.h"

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

extern char** environ;

namespace platform {

namespace {

// zenity's exit status when the user cancels.
constexpr int kZenityCancelled = 1;
// Longest answer read from the dialog.
constexpr size_t kAnswerLimit = 64 * 1024;

class ZenityFilePicker final : public FilePicker {
public:
    FilePickResult PickFileToOpen(const FileOpenRequest& request, std::string& path) override
    {
        std::string folder = ResolvePath(request.startFolder);
        // The folder and the name are simply joined, so "/home/u" and "a.txt" need the slash to
        // give "/home/u/a.txt". With no name, the trailing slash marks the value as a folder.
        if (!folder.empty() && folder.back() != '/')
            folder += '/';
        std::vector<std::string> args = {"zenity", "--file-selection",
                                         "--filename=" + folder + GbkToUtf8(request.initialName),
                                         "--file-filter=" + GbkToUtf8(request.filterName) + " | " + request.pattern};
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);

        int out[2];
        if (pipe(out) != 0)
            return FilePickResult::NotAvailable;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        pid_t pid = 0;
        const int spawned = posix_spawnp(&pid, "zenity", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // The parent's write end has to be closed before reading: while it is open, read would
        // never report the end of the output.
        close(out[1]);
        if (spawned != 0) {
            close(out[0]);
            return FilePickResult::NotAvailable;
        }
        std::string answer;
        char chunk[4096];
        for (;;) {
            const ssize_t n = read(out[0], chunk, sizeof chunk);
            if (n > 0) {
                // Past the limit the loop still reads but drops the data, so the child cannot
                // block on a full pipe and leave waitpid waiting. The size is tested before
                // appending, so the answer can exceed the limit by up to 4095 bytes.
                if (answer.size() < kAnswerLimit)
                    answer.append(chunk, static_cast<size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                break;
            }
        }
        close(out[0]);
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        // A dialog ended by a signal has no exit status to read.
        if (!WIFEXITED(status))
            return FilePickResult::NotAvailable;
        if (WEXITSTATUS(status) == kZenityCancelled)
            return FilePickResult::Cancelled;
        // 127: the program could not be run.
        if (WEXITSTATUS(status) != 0)
            return FilePickResult::NotAvailable;
        // zenity ends its answer with a newline, which is not part of the path.
        while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r'))
            answer.pop_back();
        // A newline left inside the text means it is not one plain path, so it counts as no
        // choice.
        if (answer.empty() || answer.find('\n') != std::string::npos)
            return FilePickResult::Cancelled;
        path = Utf8ToGbk(answer);
        return FilePickResult::Chosen;
    }
};

}  // namespace

FilePicker& SystemFilePicker()
{
    static ZenityFilePicker picker;
    return picker;
}

}  // namespace platform
