#pragma once
// Records every message box shown while it lives, instead of showing it.

#include "platform/MessageBox.h"

#include <mutex>
#include <vector>

namespace platform {

class RecordingMessageBoxes {
public:
    RecordingMessageBoxes()
    {
        previous_ = SetMessageBoxHandler([this](const MessageBoxText& box) {
            std::lock_guard<std::mutex> guard(lock_);
            boxes_.push_back(box);
        });
    }
    ~RecordingMessageBoxes() { SetMessageBoxHandler(std::move(previous_)); }
    RecordingMessageBoxes(const RecordingMessageBoxes&) = delete;
    RecordingMessageBoxes& operator=(const RecordingMessageBoxes&) = delete;

    std::vector<MessageBoxText> Boxes() const
    {
        std::lock_guard<std::mutex> guard(lock_);
        return boxes_;
    }

private:
    mutable std::mutex lock_;
    std::vector<MessageBoxText> boxes_;
    MessageBoxHandler previous_;
};

}  // namespace platform
