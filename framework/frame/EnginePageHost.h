#pragma once
// The page host of this client: there is no embedded browser, so the view's rectangle
// shows the page's place (HtmlPagePlace) and a click on it asks the view to hand the page
// to the desktop browser.

#include "framework/frame/HtmlPageHost.h"

#include <string>

class HtmlPagePlace;
class ObjectModule;

class EnginePageHost final : public HtmlPageHost {
public:
    explicit EnginePageHost(ObjectModule* objects);
    ~EnginePageHost() override;
    EnginePageHost(const EnginePageHost&) = delete;
    EnginePageHost& operator=(const EnginePageHost&) = delete;

    void SetEvents(HtmlPageEvents* events) override { events_ = events; }
    void Navigate(const std::string& url) override;
    void Reload() override { Repaint(); }
    bool ClickLinkByText(const std::string&) override { return false; }
    void SetBounds(const EngineRect& bounds) override;
    void SetVisible(bool visible) override;
    void Update() override { Repaint(); }

    HtmlPagePlace* GetPlace() { return place_; }

private:
    void Repaint();

    ObjectModule* objects_;
    HtmlPagePlace* place_ = nullptr;
    HtmlPageEvents* events_ = nullptr;
    EngineRect bounds_{};
    std::string hostName_;
    bool visible_ = false;
};
