/*
 * Writes a file through buffered stdio. Create makes or truncates it and returns null when it
 * cannot be opened; the object then owns the stream until Close or destruction.
 */
#include "platform/OpenFile.h"

#include <cstdio>

namespace platform {

namespace {

class StdioFile final : public OpenFile {
public:
    explicit StdioFile(std::FILE* file) : file_(file) {}
    ~StdioFile() override { Close(); }

    bool Write(std::string_view bytes) override
    {
        if (!file_) {
            return false;
        }
        if (bytes.empty()) {
            return true;
        }
        if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
            // Remembered so that Close reports the failure even when later writes succeed.
            failed_ = true;
            return false;
        }
        return true;
    }

    bool Close() override
    {
        if (!file_) {
            return false;
        }
        // fclose stands first so the stream is released even after a failed write. It also flushes
        // the buffer, so a full disk may show up only here.
        bool ok = std::fclose(file_) == 0 && !failed_;
        file_ = nullptr;
        return ok;
    }

private:
    std::FILE* file_;
    bool failed_ = false;
};

}  // namespace

std::unique_ptr<OpenFile> OpenFile::Create(const std::string& diskPath)
{
    std::FILE* file = std::fopen(diskPath.c_str(), "wb");
    if (!file) {
        return nullptr;
    }
    return std::make_unique<StdioFile>(file);
}

}  // namespace platform
