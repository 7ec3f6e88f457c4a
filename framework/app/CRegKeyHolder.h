#pragma once
// Holds one open settings file while it is written; Close and the destructor close it
// when it is open and forget it.

#include "platform/OpenFile.h"

#include <memory>

class CRegKeyHolder {
public:
    CRegKeyHolder() = default;
    ~CRegKeyHolder() { Close(); }
    CRegKeyHolder(const CRegKeyHolder&) = delete;
    CRegKeyHolder& operator=(const CRegKeyHolder&) = delete;

    // Closes the file held so far, then holds this one.
    void Attach(std::unique_ptr<platform::OpenFile> file)
    {
        Close();
        file_ = std::move(file);
    }
    platform::OpenFile* Get() const { return file_.get(); }
    bool IsOpen() const { return file_ != nullptr; }
    // True when nothing was open or the file closed cleanly.
    bool Close()
    {
        if (!file_) {
            return true;
        }
        bool ok = file_->Close();
        file_.reset();
        return ok;
    }

private:
    std::unique_ptr<platform::OpenFile> file_;
};
