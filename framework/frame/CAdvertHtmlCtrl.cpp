/*
 * Sorts navigations between the hall link handler and the page host, and keeps two flags for
 * loaded and failed pages that stay set once raised.
 */
#include "framework/frame/CAdvertHtmlCtrl.h"

#include "engine/core/EngineText.h"

bool CAdvertHtmlCtrl::OnBeforeNavigate2(const std::string& url)
{
    auto handler = std::make_unique<CHallLinkHandler>(this, url);
    if (handler->Handle()) {
        if (closeLink_ && handler->IsMemberClose() && parent_)
            parent_->OnOpenLink(std::move(handler));
        return false;
    }
    std::string lower = url;
    LowerCaseAscii(lower);
    // Internet Explorer's own page for a cancelled navigation has this name, so heading there
    // counts as a failure, though the base class still decides whether it opens.
    if (lower.find("navcancl.") != std::string::npos)
        loadFailed_ = 1;
    return CHtmlCtrl::OnBeforeNavigate2(url);
}

void CAdvertHtmlCtrl::OnDocumentComplete(const std::string& url)
{
    std::string lower = url;
    LowerCaseAscii(lower);
    if (!lower.empty() && lower.find("about:blank") == std::string::npos && !loadFailed_)
        loaded_ = 1;
}

void CAdvertHtmlCtrl::OnNavigateError(const std::string&, const std::string&, int, bool& cancel)
{
    cancel = false;
    loadFailed_ = 1;
}

bool CAdvertHtmlCtrl::ClickLinkByText(const std::string& text)
{
    return GetPageHost().ClickLinkByText(text);
}
