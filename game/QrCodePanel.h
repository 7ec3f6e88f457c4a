#pragma once
// The mobile-link panel ("module_erweima"): on the server's notice a small button at the
// top right of the table; the button shows and hides a panel with the QR code of a URL,
// a close button and a button that opens the server's page in the browser.

#include "engine/objects/Widget.h"
#include "game/QrCodeNotice.h"

#include <string>

class CanvasObject;
class CGameAppBase;
class ImageButton;
class PictureObject;

constexpr uint32_t QR_MSG_TOGGLE = 80000106;
constexpr uint32_t QR_MSG_CLOSE = 80000107;
constexpr uint32_t QR_MSG_WEBSITE = 80000108;

class QrCodePanel : public Widget {
public:
    static constexpr const char* kName = "module_erweima";
    static constexpr const char* kButtonImage = "手机二维码_按钮";
    static constexpr const char* kPanelImage = "手机二维码_右上角1";
    static constexpr const char* kCloseImage = "手机二维码_关闭";
    static constexpr const char* kWebsiteImage = "手机二维码_前去官网";
    static constexpr const char* kCodeImage = "QRCode_Image";
    static constexpr int kPanelWidth = 190;
    static constexpr int kPanelHeight = 284;
    static constexpr int kCodeSide = 112;

    explicit QrCodePanel(CGameAppBase& app) : app_(app) {}
    ~QrCodePanel() override = default;

    int GetKind() override { return OBJECT_KIND_WIDGET; }
    // Clears the fields and takes the name "module_erweima".
    int OnCreate() override;
    int OnMessage(EngineMessage& message) override;

    // The server's notice: with the QR flag the button (made once) and a new panel with
    // the URL's code, which replaces an earlier panel; with the link flag the new link.
    virtual void ShowUrl(const QrCodeNotice& notice);
    // With the button made: shown, and button and panel placed again on the table.
    virtual void Relayout();

    // The parts live in the object module; each is found by its id, so one removed
    // elsewhere reads as missing.
    ImageButton* GetButton();
    CanvasObject* GetPanel();
    PictureObject* GetCode();
    const std::string& GetLink() const { return link_; }

private:
    // The table board's area, else the view.
    EngineRect TableArea();
    void MakeButtonOnce();
    void RemovePanel();
    void MakePanel();
    void MakeCode(const std::string& url);

    CGameAppBase& app_;
    uint32_t buttonId_ = 0;
    uint32_t panelId_ = 0;
    uint32_t codeId_ = 0;
    std::string link_;
};
