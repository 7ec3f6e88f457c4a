#pragma once
// Where an HTML view's allowed pages go: the host shows the page (or the place of it) at
// the view's rectangle and reports back to the view through HtmlPageEvents.

#include "engine/paint/DrawList.h"

#include <string>

class HtmlPageEvents {
public:
    virtual ~HtmlPageEvents() = default;
    virtual void OnDocumentComplete(const std::string& url) = 0;
    // `cancel` starts false; a view may set it to stop the host's own error page.
    virtual void OnNavigateError(const std::string& url, const std::string& frame, int statusCode, bool& cancel) = 0;
    // The user clicked the page's place: the view hands the page on.
    virtual void OnPageClicked() = 0;
};

class HtmlPageHost {
public:
    virtual ~HtmlPageHost() = default;
    // The view the host reports to; null detaches it.
    virtual void SetEvents(HtmlPageEvents* events) = 0;
    virtual void Navigate(const std::string& url) = 0;
    virtual void Reload() = 0;
    // False when the host cannot click links of the page.
    virtual bool ClickLinkByText(const std::string& text) = 0;
    // The rectangle in scene coordinates.
    virtual void SetBounds(const EngineRect& bounds) = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual void Update() = 0;
};
