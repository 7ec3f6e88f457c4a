#pragma once
// Records every message box and question shown while it lives, instead of showing it;
// questions get the answer the test set.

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
        previousQuestion_ = SetQuestionHandler([this](const MessageBoxText& box) {
            std::lock_guard<std::mutex> guard(lock_);
            questions_.push_back(box);
            return answer_;
        });
    }
    ~RecordingMessageBoxes()
    {
        SetMessageBoxHandler(std::move(previous_));
        SetQuestionHandler(std::move(previousQuestion_));
    }
    RecordingMessageBoxes(const RecordingMessageBoxes&) = delete;
    RecordingMessageBoxes& operator=(const RecordingMessageBoxes&) = delete;

    std::vector<MessageBoxText> Boxes() const
    {
        std::lock_guard<std::mutex> guard(lock_);
        return boxes_;
    }

    std::vector<MessageBoxText> Questions() const
    {
        std::lock_guard<std::mutex> guard(lock_);
        return questions_;
    }
    // What questions are answered from now on (true: Yes).
    void SetAnswer(bool yes)
    {
        std::lock_guard<std::mutex> guard(lock_);
        answer_ = yes;
    }

private:
    mutable std::mutex lock_;
    std::vector<MessageBoxText> boxes_;
    std::vector<MessageBoxText> questions_;
    bool answer_ = false;
    MessageBoxHandler previous_;
    QuestionHandler previousQuestion_;
};

}  // namespace platform
