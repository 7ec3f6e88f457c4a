#pragma once
// A page host for tests: records what the view asks of it and lets a test send the
// host's events back.

#include "framework/frame/HtmlPageHost.h"

#include <string>
#include <vector>

namespace testing_support {

class RecordingPageHost final : public HtmlPageHost {
public:
    struct Log {
        std::vector<std::string> navigated;
        std::vector<EngineRect> bounds;
        int reloads = 0;
        bool visible = false;
        bool attached = false;
    };

    explicit RecordingPageHost(Log& log) : log_(log) {}

    void SetEvents(HtmlPageEvents* events) override
    {
        events_ = events;
        log_.attached = events != nullptr;
    }
    void Navigate(const std::string& url) override { log_.navigated.push_back(url); }
    void Reload() override { ++log_.reloads; }
    bool ClickLinkByText(const std::string&) override { return false; }
    void SetBounds(const EngineRect& bounds) override { log_.bounds.push_back(bounds); }
    void SetVisible(bool visible) override { log_.visible = visible; }
    void Update() override {}

    HtmlPageEvents* events() { return events_; }

private:
    Log& log_;
    HtmlPageEvents* events_ = nullptr;
};

}  // namespace testing_support
