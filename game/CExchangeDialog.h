#pragma once
// The prize-exchange dialog: a 580 x 460 panel over the table with a frame of four skin
// bitmaps, the title "奖品兑换", a close button and the activity's page in an HTML
// view with the host filter on and the close link enabled. A press on the panel outside
// the page drags it; the close button and the page's close link close it.

#include "engine/objects/Widget.h"
#include "framework/frame/CAdvertHtmlCtrl.h"

#include <memory>
#include <string>

class CanvasObject;
class CGameAppBase;
class EnginePageHost;

namespace platform {
class Shell;
}

// The dialog's messages: the page address (an owned std::string in param), the close
// button.
constexpr uint32_t MSG_EXCHANGE_SHOW_PAGE = 0x85B1;
constexpr uint32_t MSG_EXCHANGE_CLOSE = 0x7DB;

class CExchangeDialog : public Widget, public AdvertLinkParent {
public:
    static constexpr int kWidth = 580;
    static constexpr int kHeight = 460;
    static constexpr EngineRect kPageRect{5, 30, 575, 456};
    static constexpr EngineRect kCloseRect{540, 0, 574, 23};
    static constexpr const char* kTitle = "奖品兑换";

    explicit CExchangeDialog(CGameAppBase& app, platform::Shell* shell = nullptr) : app_(app), shell_(shell) {}
    ~CExchangeDialog() override;

    int OnCreate() override { return OnInitDialog(); }
    int OnMessage(EngineMessage& message) override;

    // The panel at (view width / 2 - 290, view height / 2 - 301), its four frame bitmaps
    // from the program folder's "skins/skin1/", the close button; drawn and shown.
    virtual int OnInitDialog();
    // The frame bitmaps stretched into their strips and the title at (8, 7).
    virtual void OnPaint();
    // The page at (5, 30) 570 x 426 and the close button at (540, 0) 34 x 23.
    virtual void OnSize();
    // The page in the view: host filter on with the advert domain list, close link on.
    virtual void OnShowPage(const std::string& url);
    virtual void OnClose();
    // The page's close link ("memberclose") closes the dialog; other links are dropped.
    virtual void OnHallLink(std::unique_ptr<CHallLinkHandler> handler);
    void OnOpenLink(std::unique_ptr<CHallLinkHandler> handler) override { OnHallLink(std::move(handler)); }
    // Whether a press at the scene point drags the dialog: on the panel, outside the page.
    virtual bool OnNcHitTest(double x, double y);
    virtual void ShowAndRedraw();

    CanvasObject* GetCanvas() const { return canvas_; }
    CanvasObject* GetCloseButton() const { return close_; }
    CAdvertHtmlCtrl* GetPageView() const { return page_.get(); }
    // The panel's top-left corner in the scene.
    EnginePoint GetOrigin();

protected:
    void OnLinkDropped(EngineObject* child) override;

private:
    void PlacePage();

    CGameAppBase& app_;
    platform::Shell* shell_;
    CanvasObject* canvas_ = nullptr;
    CanvasObject* close_ = nullptr;
    std::unique_ptr<CAdvertHtmlCtrl> page_;
    EnginePageHost* pageHost_ = nullptr;  // the page view's
    bool closing_ = false;
};
