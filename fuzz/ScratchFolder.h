#pragma once
// A folder of this process's own under the temporary folder, emptied for each input and
// removed at exit; with asProgramFolder it is also the program folder, so relative paths
// from the input land inside it.

#include "platform/Files.h"

#include <filesystem>
#include <random>
#include <string>

namespace fuzz {

class ScratchFolder {
public:
    explicit ScratchFolder(const char* tag, bool asProgramFolder = false)
        : path_((std::filesystem::temp_directory_path() /
                 ("zabrik-fuzz-" + std::string(tag) + "-" + std::to_string(std::random_device{}())))
                    .string() +
                "/")
    {
        std::filesystem::create_directories(path_);
        if (asProgramFolder)
            platform::SetProgramFolder(path_);
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // On-disk path ending in '/'.
    const std::string& Path() const { return path_; }
    // Removes everything the previous input left.
    void Empty() const
    {
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(path_, ignored))
            std::filesystem::remove_all(entry.path(), ignored);
    }

private:
    std::string path_;
};

}  // namespace fuzz
