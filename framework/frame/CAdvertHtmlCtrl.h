#pragma once
// The HTML view of the advert bar and the prize-exchange dialog: platform links go to the
// hall link handler and never to the page host; records whether a page failed to load or
// was loaded.

#include "framework/app/CHallLinkHandler.h"
#include "framework/frame/CHtmlCtrl.h"

#include <memory>

// The window the view lives in: receives the member-close link's handler and owns it.
class AdvertLinkParent {
public:
    virtual ~AdvertLinkParent() = default;
    virtual void OnOpenLink(std::unique_ptr<CHallLinkHandler> handler) = 0;
};

class CAdvertHtmlCtrl : public CHtmlCtrl, public HallLinkOwnerView {
public:
    using CHtmlCtrl::CHtmlCtrl;

    // Null when the parent has gone: a handler for it is then freed.
    void SetLinkParent(AdvertLinkParent* parent) { parent_ = parent; }
    // Where the hall link handler posts platform pages for this view.
    void SetViewQueue(uint32_t queue, uint32_t window)
    {
        queue_ = queue;
        window_ = window;
    }
    void EnableCloseLink(int flag) { closeLink_ = flag; }

    bool OnBeforeNavigate2(const std::string& url) override;
    void OnDocumentComplete(const std::string& url) override;
    void OnNavigateError(const std::string& url, const std::string& frame, int statusCode, bool& cancel) override;
    // Clicks the page's links with that text; false when the page host cannot.
    virtual bool ClickLinkByText(const std::string& text);

    int IsLoadFailed() const { return loadFailed_; }
    int IsLoaded() const { return loaded_; }

    uint32_t GetViewQueue() override { return queue_; }
    uint32_t GetViewWindow() override { return window_; }
    void Navigate(const std::string& url) override { CFixHtmlView::Navigate(url); }

private:
    AdvertLinkParent* parent_ = nullptr;
    uint32_t queue_ = 0;
    uint32_t window_ = 0;
    int closeLink_ = 0;
    int loadFailed_ = 0;
    int loaded_ = 0;
};
