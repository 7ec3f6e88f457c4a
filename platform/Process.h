#pragma once
// The program's own command line and path, and starting programs: always with an
// argument vector and the inherited environment, never through a shell.

#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// The arguments main() received, without the program path (UTF-8, as the system gives
// them). main calls it once at start; tests set what they need.
void SetProgramArguments(std::vector<std::string> arguments);
void SetProgramArguments(int argc, char** argv);
// The arguments as one GBK text: joined by single blanks, an argument that holds a
// blank wrapped in double quotes. Never the program path.
std::string CommandLineText();
// The running program's file (on-disk path).
std::string ExecutablePath();

struct SpawnRequest {
    std::string program;                 // on-disk path
    std::vector<std::string> arguments;  // GBK, without the program; passed on as UTF-8
    // Variables set on top of the inherited environment (on-disk values).
    std::vector<std::pair<std::string, std::string>> environment;
    // On-disk file that the program's output and errors are appended to (made, readable
    // by the user only, when missing); empty: the caller's own.
    std::string outputFile;
};

class ProcessSpawner {
public:
    virtual ~ProcessSpawner() = default;
    // Starts the program; its process id, or -1 when it cannot be started.
    virtual int64_t Spawn(const SpawnRequest& request) = 0;
};

// posix_spawn.
ProcessSpawner& SystemSpawner();
// The running program's process id.
int64_t CurrentProcessId();
// Sets (replacing) or removes a variable of the program's own environment, for the
// programs it starts. Not thread-safe against other readers of the environment.
void SetEnvironmentVariable(const std::string& name, const std::string& value);
void UnsetEnvironmentVariable(const std::string& name);
// A new folder only this user can enter, inside the system's temporary folder, its
// name starting with `prefix`; the on-disk path, empty when it cannot be made.
std::string MakeTemporaryFolder(const std::string& prefix);
// Waits up to the timeout for a child this program started; true with its exit status
// (128 + the signal when a signal ended it) once it has ended.
bool WaitForChild(int64_t pid, std::chrono::milliseconds timeout, int& status);

}  // namespace platform
