/*
 * Sorts a link address by its scheme, ignoring ASCII case, and carries out the ones the hall
 * knows. Handle decides first: old- and new-scheme addresses are posted to the owner's view queue
 * as a copy of the handler, while application orders become messages to the hall frame. Its result
 * tells the caller whether the address was taken. Open does the actual navigation for the first
 * two schemes, using the address that ToHttpUrl rewrites to http.
 */
#include "framework/app/CHallLinkHandler.h"

#include "framework/app/CGameAppBase.h"
#include "framework/app/HallRecords.h"
#include "platform/ThreadQueue.h"

#include <memory>

namespace {

// Changes only A to Z, whatever the locale; bytes of multi-byte characters pass through unless
// they fall in that range.
char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool StartsWithNoCase(const std::string& text, std::string_view prefix)
{
    if (text.size() < prefix.size()) {
        return false;
    }
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (Lower(text[i]) != Lower(prefix[i])) {
            return false;
        }
    }
    return true;
}

bool EqualsNoCase(const std::string& text, std::string_view other)
{
    // Equal sizes turn the prefix test into a full comparison.
    return text.size() == other.size() && StartsWithNoCase(text, other);
}

}  // namespace

CHallLinkHandler::CHallLinkHandler(HallLinkOwnerView* owner, std::string address)
    : owner_(owner), address_(std::move(address))
{
}

bool CHallLinkHandler::IsOldScheme() const
{
    return StartsWithNoCase(address_, "qvaold:");
}

bool CHallLinkHandler::IsNewScheme() const
{
    return StartsWithNoCase(address_, "qvanew:");
}

bool CHallLinkHandler::IsBlank() const
{
    return EqualsNoCase(address_, "about:blank");
}

bool CHallLinkHandler::IsHttp() const
{
    return StartsWithNoCase(address_, "http:");
}

bool CHallLinkHandler::IsAppScheme() const
{
    return StartsWithNoCase(address_, "qvaapp:");
}

bool CHallLinkHandler::IsOrder(const char* order) const
{
    return EqualsNoCase(address_, std::string("qvaapp:") + "//" + order + "/");
}

bool CHallLinkHandler::IsChangeClothing() const
{
    return IsOrder("changeclothing");
}

bool CHallLinkHandler::IsBecomeMember() const
{
    return IsOrder("becomemember");
}

bool CHallLinkHandler::IsMemberClose() const
{
    return IsOrder("memberclose");
}

bool CHallLinkHandler::Handle()
{
    if (IsOldScheme() || IsNewScheme()) {
        if (owner_) {
            // A view that has gone has no queue: the post fails and frees the copy.
            platform::PostToQueue(owner_->GetViewQueue(), MSG_OPEN_LINK, owner_->GetViewWindow(), 0,
                                  platform::MakePayload(std::make_unique<CHallLinkHandler>(*this)));
        }
        // Taken even when there is no owner to post to.
        return true;
    }
    if (!IsAppScheme()) {
        return false;
    }
    CGameAppBase* app = GetApp();
    if (IsChangeClothing()) {
        if (app) {
            app->PostToHallFrame(MSG_HALL_CHANGE_CLOTHING, app->GetUserId(), 0);
        }
        return true;
    }
    if (IsBecomeMember()) {
        if (app) {
            app->PostToHallFrame(MSG_HALL_BECOME_MEMBER, app->GetUserId(), 0);
        }
        return true;
    }
    // The close order is only reported as taken, with no message sent; an unknown order gives
    // false.
    return IsMemberClose();
}

bool CHallLinkHandler::Open()
{
    std::string url = ToHttpUrl();
    CGameAppBase* app = GetApp();
    bool sign = app && !app->IsOffline();
    if (IsNewScheme()) {
        if (app) {
            app->OpenWebPage(url, sign);
        }
    } else if (IsOldScheme() && owner_) {
        // The old scheme stays in the owner's view, and without an application it gets the plain,
        // unsigned address.
        owner_->Navigate(app ? app->BuildSignedUrl(url, sign) : url);
    }
    return true;
}

std::string CHallLinkHandler::ToHttpUrl() const
{
    size_t colon = address_.find(':');
    return colon == std::string::npos ? "http" + address_ : "http" + address_.substr(colon);
}
