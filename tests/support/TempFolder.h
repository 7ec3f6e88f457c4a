#pragma once
// A fresh folder under the system's temporary folder, removed again at the end.
// With setAsProgramFolder, it is also the program folder while it lives.

#include <string>

namespace testing_support {

class TempFolder {
public:
    explicit TempFolder(bool setAsProgramFolder = false);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // On-disk path ending in '/'.
    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + name; }

private:
    std::string path_;
    std::string previousProgramFolder_;
    bool setAsProgramFolder_;
};

}  // namespace testing_support
