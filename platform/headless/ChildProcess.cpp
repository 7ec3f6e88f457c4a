/*
 * Runs a child program with its standard output joined to a pipe and hands that output back a line
 * at a time. Start spawns the child and keeps its pid and the pipe's read end, reading gathers
 * pieces in a buffer until a line is whole, and Wait reaps the child. A positive pid_ means a
 * child not yet reaped.
 */
#include "platform/headless/ChildProcess.h"

#include <csignal>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform {

ChildProcess::~ChildProcess()
{
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        Wait();
    }
    if (output_ >= 0)
        close(output_);
}

bool ChildProcess::Start(const std::vector<std::string>& argv)
{
    if (pid_ > 0 || argv.empty())
        return false;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::vector<std::string> args = argv;
    std::vector<char*> pointers;
    for (std::string& arg : args)
        pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    pid_t child = 0;
    const bool started = posix_spawn(&child, args[0].c_str(), &actions, nullptr, pointers.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end must go, or reading would never see the end of the output
    // after the child has gone.
    close(pipeEnds[1]);
    if (!started) {
        close(pipeEnds[0]);
        return false;
    }
    pid_ = child;
    output_ = pipeEnds[0];
    return true;
}

bool ChildProcess::ReadLineStartingWith(const std::string& prefix, std::string& line, int timeoutMs)
{
    for (;;) {
        size_t at;
        // Buffered lines come before any wait. Lines without the prefix are consumed too: from
        // "a\nready\nb\n" a search for "ready" drops "a" and leaves "b\n".
        while ((at = buffer_.find('\n')) != std::string::npos) {
            line = buffer_.substr(0, at);
            buffer_.erase(0, at + 1);
            if (line.rfind(prefix, 0) == 0)
                return true;
        }
        if (output_ < 0)
            return false;
        pollfd p{output_, POLLIN, 0};
        if (poll(&p, 1, timeoutMs) <= 0)
            return false;
        char piece[512];
        const ssize_t got = read(output_, piece, sizeof piece);
        if (got <= 0)
            return false;
        buffer_.append(piece, static_cast<size_t>(got));
    }
}

void ChildProcess::Terminate()
{
    if (pid_ > 0)
        kill(pid_, SIGTERM);
}

int ChildProcess::Wait()
{
    if (pid_ <= 0)
        return -1;
    int status = 0;
    const pid_t done = waitpid(pid_, &status, 0);
    // Forgotten once waited for, so that no later signal goes to a process that has been given the
    // same pid.
    pid_ = -1;
    if (done <= 0 || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace platform
