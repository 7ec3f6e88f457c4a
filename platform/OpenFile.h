#pragma once
// A file held open for writing, for settings that are written in several steps.
// On-disk paths.

#include <memory>
#include <string>
#include <string_view>

namespace platform {

class OpenFile {
public:
    // Creates the file or empties an existing one; null when it cannot be opened.
    static std::unique_ptr<OpenFile> Create(const std::string& diskPath);

    virtual ~OpenFile() = default;
    virtual bool Write(std::string_view bytes) = 0;
    // Flushes and closes; false when not all bytes reached the file. Later writes fail.
    virtual bool Close() = 0;
};

}  // namespace platform
