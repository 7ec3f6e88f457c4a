/*
 * Creates a folder of its own for each object, optionally makes it the program folder, and undoes
 * both in the destructor.
 */
#include "tests/support/TempFolder.h"

#include "platform/Files.h"

#include <atomic>
#include <filesystem>
#include <random>

namespace testing_support {

TempFolder::TempFolder(bool setAsProgramFolder) : setAsProgramFolder_(setAsProgramFolder)
{
    static std::atomic<int> counter{0};
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path();
    // The random number separates test processes running side by side, the counter separates
    // objects within one process.
    path_ = (base / ("zabrik-test-" + std::to_string(rd()) + "-" + std::to_string(counter++))).string() + "/";
    std::filesystem::create_directories(path_);
    if (setAsProgramFolder_) {
        // Read before the next line replaces it; the destructor restores this value.
        previousProgramFolder_ = platform::ProgramFolder();
        platform::SetProgramFolder(path_);
    }
}

TempFolder::~TempFolder()
{
    if (setAsProgramFolder_)
        platform::SetProgramFolder(previousProgramFolder_);
    // With an error code, remove_all reports failure without throwing, which a destructor must not
    // do.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

}  // namespace testing_support
