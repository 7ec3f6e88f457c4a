#pragma once
// A frame object that records the boxes it is asked to show.

#include "framework/frame/GameFrameBase.h"

#include <string>
#include <vector>

namespace testing_support {

class RecordingFrameObject : public GameFrameBase {
public:
    struct Box {
        std::string kind;  // "MessageBox", "TimedNotice" or "MessageBoxEx"
        std::string text;
        EngineMessage okEvent;
        EngineMessage cancelEvent;
        int seconds = 0;
        uint32_t flags = 0;
        std::string icon;
        std::string linkText;
        int linkKind = 0;
        std::string okPicture;
        std::string cancelPicture;
    };

    void ShowMessageBox(const std::string& text, const EngineMessage& okEvent, const EngineMessage& cancelEvent,
                        int seconds, uint32_t flags, const std::string& icon) override
    {
        Box box;
        box.kind = "MessageBox";
        box.text = text;
        box.okEvent = okEvent;
        box.cancelEvent = cancelEvent;
        box.seconds = seconds;
        box.flags = flags;
        box.icon = icon;
        boxes.push_back(box);
    }
    void ShowTimedNotice(const std::string& text, int seconds, uint32_t flags, const std::string& icon) override
    {
        Box box;
        box.kind = "TimedNotice";
        box.text = text;
        box.seconds = seconds;
        box.flags = flags;
        box.icon = icon;
        boxes.push_back(box);
    }
    void ShowMessageBoxEx(const std::string& text, const std::string& linkText, int linkKind, int seconds,
                          uint32_t flags, const std::string& icon, const std::string& okPicture,
                          const std::string& cancelPicture) override
    {
        Box box;
        box.kind = "MessageBoxEx";
        box.text = text;
        box.linkText = linkText;
        box.linkKind = linkKind;
        box.seconds = seconds;
        box.flags = flags;
        box.icon = icon;
        box.okPicture = okPicture;
        box.cancelPicture = cancelPicture;
        boxes.push_back(box);
    }

    std::vector<Box> boxes;
};

}  // namespace testing_support
