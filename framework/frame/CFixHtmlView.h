#pragma once
// An HTML view with a host filter: with the filter on, only addresses whose host is in
// the enciphered domain list (or "javascript:" ones) reach the page host. A click on the
// page's place hands the current page, checked once more, to the desktop browser.

#include "framework/frame/HtmlPageHost.h"
#include "framework/net/HallRecordKey.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class Shell;
}

class CFixHtmlView : public HtmlPageEvents {
public:
    // Without a shell the system's opener is used.
    explicit CFixHtmlView(std::unique_ptr<HtmlPageHost> host, platform::Shell* shell = nullptr);
    ~CFixHtmlView() override;
    CFixHtmlView(const CFixHtmlView&) = delete;
    CFixHtmlView& operator=(const CFixHtmlView&) = delete;

    // Headers and post data cannot travel to a desktop browser: such a navigation is
    // refused (false) and logged. False as well when the view cancels it.
    bool Navigate(const std::string& url, int flags = 0, const std::string& targetFrame = std::string(),
                  const std::string& headers = std::string(), const char* postData = nullptr,
                  int postDataLength = 0);
    void EnableUrlFilter(int flag) { filter_ = flag; }
    void SetWhitelistFile(const std::string& path) { whitelistFile_ = path; }
    void SetDomainListKey(const HallRecordKeyBytes& key) { key_ = key; }

    // True when the view lets the address be opened.
    virtual bool OnBeforeNavigate2(const std::string& url);
    virtual bool IsUrlAllowed(const std::string& url);
    // Reads the domain list afresh into `list`; the number of hosts.
    virtual int LoadWhitelist(std::vector<std::string>& list);

    void OnDocumentComplete(const std::string& url) override;
    void OnNavigateError(const std::string& url, const std::string& frame, int statusCode, bool& cancel) override;
    void OnPageClicked() override;

    const std::string& GetCurrentUrl() const { return current_; }
    HtmlPageHost& GetPageHost() { return *host_; }

private:
    std::unique_ptr<HtmlPageHost> host_;
    platform::Shell* shell_;
    int filter_ = 0;
    std::string whitelistFile_;
    HallRecordKeyBytes key_;
    std::string current_;
};
