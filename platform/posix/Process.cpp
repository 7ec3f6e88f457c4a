/*
 * Starts child processes and waits for them, and gives access to the stored arguments, the
 * executable path, environment variables and temporary folders. A spawn builds the argument and
 * environment arrays from the request and returns a pid, or -1 on failure. That pid goes to
 * WaitForChild, which polls until the child ends or the time runs out.
 */
#include "platform/Process.h"

#include "platform/TextCodec.h"

#include <spawn.h>
#include <stdlib.h>
#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>

extern char** environ;

namespace platform {

namespace {

std::mutex g_argumentsLock;
std::vector<std::string> g_arguments;

class PosixSpawner final : public ProcessSpawner {
public:
    int64_t Spawn(const SpawnRequest& request) override
    {
        std::vector<std::string> argvText;
        argvText.push_back(request.program);
        for (const std::string& argument : request.arguments)
            argvText.push_back(GbkToUtf8(argument));
        // Pointers are taken only once all strings are in place: a growing vector moves its
        // strings, which would leave earlier pointers dangling.
        std::vector<char*> argv;
        for (std::string& text : argvText)
            argv.push_back(text.data());
        argv.push_back(nullptr);

        // The inherited environment with the request's variables set over it.
        std::vector<std::string> envText;
        for (char** entry = environ; entry && *entry; ++entry) {
            std::string line = *entry;
            bool replaced = false;
            for (const auto& [name, value] : request.environment)
                if (line.compare(0, name.size() + 1, name + "=") == 0)
                    replaced = true;
            if (!replaced)
                envText.push_back(std::move(line));
        }
        for (const auto& [name, value] : request.environment)
            envText.push_back(name + "=" + value);
        std::vector<char*> envp;
        for (std::string& text : envText)
            envp.push_back(text.data());
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (!request.outputFile.empty()) {
            // Output is appended, and a newly created file is open to its owner only. The actions
            // run in order: stderr is duplicated after stdout has been redirected, so both reach
            // the file. Swapped, stderr would go to the parent's stdout.
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, request.outputFile.c_str(),
                                             O_WRONLY | O_CREAT | O_APPEND, 0600);
            posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        }
        pid_t pid = 0;
        const int failed = posix_spawn(&pid, request.program.c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        return failed != 0 ? -1 : pid;
    }
};

}  // namespace

void SetProgramArguments(std::vector<std::string> arguments)
{
    std::lock_guard<std::mutex> guard(g_argumentsLock);
    g_arguments = std::move(arguments);
}

void SetProgramArguments(int argc, char** argv)
{
    std::vector<std::string> arguments;
    // Starts at 1 because argv[0] is the program name, which is not stored.
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i] ? argv[i] : "");
    SetProgramArguments(std::move(arguments));
}

std::string CommandLineText()
{
    std::lock_guard<std::mutex> guard(g_argumentsLock);
    std::string text;
    for (size_t i = 0; i < g_arguments.size(); ++i) {
        if (i > 0)
            text += ' ';
        std::string argument = Utf8ToGbk(g_arguments[i]);
        // Quotes mark arguments that contain a space: the two arguments a and "b c" give the text
        // a "b c".
        if (argument.find(' ') != std::string::npos)
            text += '"' + argument + '"';
        else
            text += argument;
    }
    return text;
}

std::string ExecutablePath()
{
    // The overload with an error code reports failure without throwing; the caller then gets an
    // empty string.
    std::error_code error;
    std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

ProcessSpawner& SystemSpawner()
{
    static PosixSpawner spawner;
    return spawner;
}

bool WaitForChild(int64_t pid, std::chrono::milliseconds timeout, int& status)
{
    // waitpid gives zero and negative pids a group meaning: the -1 of a failed spawn would collect
    // any child of the process.
    if (pid <= 0)
        return false;
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int raw = 0;
        pid_t result = waitpid(static_cast<pid_t>(pid), &raw, WNOHANG);
        if (result == static_cast<pid_t>(pid)) {
            // A normal exit gives its own code; death by a signal gives 128 plus the signal
            // number, as shells do, so SIGKILL (9) becomes 137.
            status = WIFEXITED(raw) ? WEXITSTATUS(raw) : WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : -1;
            return true;
        }
        // Tested after waitpid, so a zero timeout still checks once. A timeout leaves the child
        // running and uncollected, and the caller may wait for it again.
        if (result < 0 || std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

int64_t CurrentProcessId()
{
    return static_cast<int64_t>(getpid());
}

void SetEnvironmentVariable(const std::string& name, const std::string& value)
{
    setenv(name.c_str(), value.c_str(), 1);
}

void UnsetEnvironmentVariable(const std::string& name)
{
    unsetenv(name.c_str());
}

std::string MakeTemporaryFolder(const std::string& prefix)
{
    std::error_code ignored;
    std::string pattern = std::filesystem::temp_directory_path(ignored).string();
    if (pattern.empty())
        pattern = "/tmp";
    // mkdtemp needs the six X characters at the end and overwrites them in place, so on success
    // pattern holds the path of the created folder.
    pattern += "/" + prefix + "-XXXXXX";
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

}  // namespace platform
