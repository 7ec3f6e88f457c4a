#pragma once
// One address met in an HTML view that may be an order for the client or the hall rather
// than a web link: "qvaold:" (a platform page for the view itself, signed), "qvanew:" (a
// platform page for the browser, signed) and "qvaapp:" (an order). Schemes compare
// without regard to case.

#include <cstdint>
#include <string>

// The view an address was met in.
class HallLinkOwnerView {
public:
    virtual ~HallLinkOwnerView() = default;
    // Where 0x85B9 goes: the view's thread queue and its window id.
    virtual uint32_t GetViewQueue() = 0;
    virtual uint32_t GetViewWindow() = 0;
    virtual void Navigate(const std::string& url) = 0;
};

class CHallLinkHandler {
public:
    CHallLinkHandler(HallLinkOwnerView* owner, std::string address);
    virtual ~CHallLinkHandler() = default;
    CHallLinkHandler(const CHallLinkHandler&) = default;

    virtual bool IsOldScheme() const;
    virtual bool IsNewScheme() const;
    virtual bool IsBlank() const;
    virtual bool IsHttp() const;
    virtual bool IsAppScheme() const;
    // True when the view must not navigate there. Platform pages post 0x85B9 with a copy
    // of this handler, owned by the post, to the view (which calls Open later); orders
    // go to the hall's frame window.
    virtual bool Handle();
    // Opens the platform page: in the browser (new scheme) or in the view (old scheme).
    virtual bool Open();
    // "http" and the address from its first ':' on.
    virtual std::string ToHttpUrl() const;

    bool IsChangeClothing() const;
    bool IsBecomeMember() const;
    bool IsMemberClose() const;

    const std::string& GetAddress() const { return address_; }

private:
    bool IsOrder(const char* order) const;

    HallLinkOwnerView* owner_;
    std::string address_;
};
