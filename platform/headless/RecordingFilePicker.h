#pragma once
// A file picker for tests: records the requests and gives the answer set beforehand.

#include "platform/FilePicker.h"

#include <string>
#include <vector>

namespace platform {

class RecordingFilePicker final : public FilePicker {
public:
    FilePickResult PickFileToOpen(const FileOpenRequest& request, std::string& path) override
    {
        requests.push_back(request);
        if (result == FilePickResult::Chosen)
            path = answer;
        return result;
    }

    std::vector<FileOpenRequest> requests;
    FilePickResult result = FilePickResult::Cancelled;
    std::string answer;  // GBK
};

}  // namespace platform
