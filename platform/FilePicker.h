#pragma once
// The desktop's dialog for choosing a file to open. Paths are GBK program paths; the
// dialog itself sees on-disk UTF-8 paths.

#include <string>

namespace platform {

struct FileOpenRequest {
    std::string startFolder;  // GBK program path of the folder shown first
    std::string pattern;      // e.g. "*.qvrep"
    std::string filterName;   // the filter's caption, e.g. "Rep file(*.qvrep)"
    std::string initialName;  // the file name proposed first
};

enum class FilePickResult { Chosen, Cancelled, NotAvailable };

class FilePicker {
public:
    virtual ~FilePicker() = default;
    // Blocks while the dialog is open. Chosen: `path` holds the GBK path of the file.
    virtual FilePickResult PickFileToOpen(const FileOpenRequest& request, std::string& path) = 0;
};

// zenity's file selection, started with posix_spawnp (no shell); NotAvailable when zenity
// is not installed or does not run.
FilePicker& SystemFilePicker();

}  // namespace platform
