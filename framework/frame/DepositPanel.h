#pragma once
// What the safe box's dialogs share: a nine-grid panel on "系统信息框模板" whose size is
// its outer size, the caption in 宋体 12 at (5, 6), text buttons on "系统通知框_按钮",
// the close button, a content canvas inside the client area, boxes of the application
// with a 10-second countdown and the icon "zqf打牌", and events to named objects.

#include "engine/core/EngineMessage.h"
#include "engine/widgets/NineGridPanel.h"

#include <cstdint>
#include <string>
#include <utility>

class CGameAppBase;
class ImageButton;

// A new object of type T made with the arguments and attached to the owner; null (and
// nothing left behind) when it could not be attached.
template <class T, class... Args>
T* MakeAttached(EngineObject& owner, Args&&... args)
{
    auto* object = new T(std::forward<Args>(args)...);
    owner.AddObject(object);
    if (!object->IsAttached()) {
        delete object;
        return nullptr;
    }
    return object;
}

class DepositPanel : public NineGridPanel {
public:
    static constexpr const char* kSkin = "系统信息框模板";
    static constexpr const char* kButtonPicture = "系统通知框_按钮";
    static constexpr const char* kClosePicture = "系统信息框_关闭";
    static constexpr const char* kBoxIcon = "zqf打牌";
    static constexpr uint32_t kBoxFlags = 0x30;
    static constexpr int kBoxSeconds = 10;
    static constexpr uint32_t kButtonTextColour = 0x2E23;
    static constexpr uint32_t kSeparatorColour = 0x64A08C;
    static constexpr int kContentInset = 30;
    static constexpr int kButtonGap = 24;

    explicit DepositPanel(CGameAppBase& app) : app_(app) {}
    ~DepositPanel() override = default;

    void DrawCaption() override;
    // A content canvas of the client rectangle less kContentInset in each direction,
    // centred in it, set as the panel's content.
    virtual CanvasObject* CreateContentCanvas();
    // Hide and invalidate.
    virtual void Close();
    // Centred on the scene rectangle shown.
    virtual void CentreOnScreen();

protected:
    // Name, skin, outer size and caption; false when the skin could not be made.
    bool CreatePanel(const char* name, const char* caption, int width, int height);
    // A button on the picture sending `code` to this panel, with the enter and press
    // sounds; a caption is drawn on it when given.
    ImageButton* MakeButton(const char* picture, uint32_t code, const char* caption);
    // The close button at the top-right corner.
    ImageButton* MakeCloseButton(uint32_t code);
    // "确定" and "取消" side by side, centred at `centreY` (relative to the panel's top).
    void PlaceButtonPair(ImageButton* ok, ImageButton* cancel, double centreY);
    // The application's box; an okCode of 0 sends nothing.
    void ShowBox(const std::string& text, uint32_t okCode);
    // The message to the object of that name, delivered at once; false when none exists.
    bool SendToObject(const char* name, uint32_t code, uintptr_t param = 0);
    // A separator line across the canvas at y.
    static void DrawSeparator(CanvasObject& canvas, int y);
    CGameAppBase& App() { return app_; }
    CanvasObject* Content() const { return content_; }

private:
    CGameAppBase& app_;
    CanvasObject* content_ = nullptr;
};
