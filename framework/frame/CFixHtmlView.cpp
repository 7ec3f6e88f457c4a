/*
 * Checks addresses before passing them to the page host and hands clicked pages to the desktop
 * browser. Navigate and OnPageClicked both ask the virtual OnBeforeNavigate2, so an override in a
 * derived view governs both. With the filter on, that leads to IsUrlAllowed, which loads the
 * domain list again whenever it needs it.
 */
#include "framework/frame/CFixHtmlView.h"

#include "framework/frame/HtmlUrlPolicy.h"
#include "framework/util/KvlLog.h"
#include "platform/Shell.h"

CFixHtmlView::CFixHtmlView(std::unique_ptr<HtmlPageHost> host, platform::Shell* shell)
    : host_(std::move(host)), shell_(shell ? shell : &platform::SystemShell()), key_(ProcessDomainListKey())
{
    host_->SetEvents(this);
}

CFixHtmlView::~CFixHtmlView()
{
    // The host is destroyed after this body, so it must stop pointing at the view first.
    host_->SetEvents(nullptr);
}

bool CFixHtmlView::Navigate(const std::string& url, int /*flags*/, const std::string& /*targetFrame*/,
                            const std::string& headers, const char* postData, int /*postDataLength*/)
{
    if (!headers.empty() || (postData && *postData)) {
        KvlLogWrite("HTML view: a page with headers or post data cannot be handed to the browser");
        return false;
    }
    if (!OnBeforeNavigate2(url))
        return false;
    // Set only after the checks, so a refused address leaves the earlier page as the one a click
    // opens.
    current_ = url;
    host_->Navigate(url);
    return true;
}

bool CFixHtmlView::OnBeforeNavigate2(const std::string& url)
{
    return filter_ == 0 || IsUrlAllowed(url);
}

bool CFixHtmlView::IsUrlAllowed(const std::string& url)
{
    const std::string subject = FilterSubject(url);
    if (subject.empty())
        return false;
    // Eleven is the length of "javascript:", compared without regard to case. Such an address has
    // no host to look up, so it is accepted before the list is read.
    if (subject.size() >= 11) {
        std::string head = subject.substr(0, 11);
        for (char& c : head)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        if (head == "javascript:")
            return true;
    }
    std::vector<std::string> list;
    // A list without hosts refuses the address instead of letting everything through.
    if (LoadWhitelist(list) == 0)
        return false;
    return IsHostListed(subject, list);
}

int CFixHtmlView::LoadWhitelist(std::vector<std::string>& list)
{
    return ReadDomainListFile(whitelistFile_, list, key_);
}

void CFixHtmlView::OnDocumentComplete(const std::string&) {}

void CFixHtmlView::OnNavigateError(const std::string&, const std::string&, int, bool&) {}

void CFixHtmlView::OnPageClicked()
{
    if (current_.empty() || !OnBeforeNavigate2(current_))
        return;
    if (!shell_->OpenWebPage(current_))
        KvlLogWrite("HTML view: the browser could not open the page");
}
