#pragma once
// A program started by a test, its standard output read line by line through a pipe;
// stopped with SIGTERM and waited for. A child still running at destruction is killed
// and reaped.

#include <string>
#include <vector>

namespace platform {

class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // argv[0] is the program's path; the child inherits the environment.
    bool Start(const std::vector<std::string>& argv);
    // Reads output up to a line that starts with `prefix` (at most timeoutMs between
    // pieces of output); the line goes to `line`. False at the end of the output or on
    // timeout; Output() then holds what was read and not consumed.
    bool ReadLineStartingWith(const std::string& prefix, std::string& line, int timeoutMs = 5000);
    const std::string& Output() const { return buffer_; }
    // Asks the child to stop (SIGTERM).
    void Terminate();
    // Waits for the child; its exit code, or -1 when it did not exit normally.
    int Wait();

private:
    int pid_ = -1;
    int output_ = -1;
    std::string buffer_;
};

} // namespace platform
