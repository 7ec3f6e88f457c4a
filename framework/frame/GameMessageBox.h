#pragma once
// The frame's message box: a nine-grid panel with a text, an optional icon, OK or OK and
// Cancel, a close button, an optional countdown that answers by itself and an optional
// link that OK opens in the desktop's browser. The box answers once, by sending one of the
// two messages its creator gave it, and then removes itself.

#include "engine/core/EngineMessage.h"
#include "engine/widgets/NineGridPanel.h"

#include <cstdint>
#include <string>

class CanvasObject;
class CGameAppBase;
class ImageButton;
class PictureObject;

// Flags of GameMessageBox::Create.
constexpr uint32_t GAME_BOX_TWO_BUTTONS = 0x1;     // OK and Cancel; the close button answers Cancel
constexpr uint32_t GAME_BOX_EXPIRY_CANCELS = 0x4;  // an expired countdown answers Cancel, else OK
constexpr uint32_t GAME_BOX_ICON = 0x10;           // an icon stands left of the text
constexpr uint32_t GAME_BOX_ICON_ANIMATED = 0x20;  // the icon loops its frames

// The box's own messages.
constexpr uint32_t GAME_BOX_MSG_TICK = 80000001;
constexpr uint32_t GAME_BOX_MSG_OK = 80000002;
constexpr uint32_t GAME_BOX_MSG_CANCEL = 80000003;

class GameMessageBox : public NineGridPanel {
public:
    static constexpr const char* kSkin = "系统信息框模板";
    static constexpr const char* kOkPicture = "系统信息框_确定";
    static constexpr const char* kCancelPicture = "系统信息框_取消";
    static constexpr const char* kClosePicture = "系统信息框_关闭";
    static constexpr uint32_t kFontSizeProperty = 5;
    static constexpr uint32_t kTickMilliseconds = 1000;

    // The application gives the caption and opens the link.
    explicit GameMessageBox(CGameAppBase& app) : app_(app) {}
    ~GameMessageBox() override = default;

    int OnMessage(EngineMessage& message) override;
    // The caption in "宋体" 12 at (5, 6).
    void DrawCaption() override;

    // Attach the box first. Either message may be empty (code 0): it is not sent. Null
    // picture names take the defaults.
    virtual void Create(const char* text, const EngineMessage& ok, const EngineMessage& cancel, int seconds,
                        uint32_t flags, const char* icon, const char* okPicture, const char* cancelPicture);
    virtual void CreateButtons(const EngineMessage& ok, const EngineMessage& cancel, const char* okPicture,
                               const char* cancelPicture);
    virtual void CreateOkButton(const char* picture);
    virtual void CreateCancelButton(const char* picture);
    virtual void CreateCloseButton();
    virtual void StartCountdown(int seconds);
    virtual void CreateIcon(const char* picture);
    // Nonzero when it set the text width and height itself; 0 keeps the default sizing.
    virtual int MeasureText(CanvasObject* canvas, const char* text, int fontSize);
    virtual void DrawText(CanvasObject* canvas, const char* text);
    virtual int GetButtonHeight();
    virtual int GetTextHeight() { return textHeight_; }
    virtual int GetTextWidth() { return textWidth_; }
    virtual int GetLineChars() { return 17; }
    virtual int GetMinLines() { return 4; }
    virtual int GetIconWidth() { return iconWidth_; }
    virtual void Reserved() {}
    virtual int GetFontSize();
    virtual int GetMargin() { return GetFontSize() * 3 / 2; }
    virtual int GetSpacing() { return GetFontSize(); }
    virtual const char* GetSkinName() { return kSkin; }
    // The game's title (hides the panel's stored caption, which DrawCaption shows).
    virtual std::string GetCaption();
    virtual void OnCountdownTick();
    virtual void OnOk();
    virtual void OnCancel();
    virtual void SetLink(const char* text, int kind);

    bool IsAnswered() const { return answered_; }
    int GetCountdown() const { return countdown_; }
    uint32_t GetBoxFlags() const { return flags_; }
    CanvasObject* GetTextCanvas() const { return text_; }
    CanvasObject* GetCountdownCanvas() const { return countdownCanvas_; }
    ImageButton* GetOkButton() const { return okButton_; }
    ImageButton* GetCancelButton() const { return cancelButton_; }
    ImageButton* GetCloseButton() const { return closeButton_; }
    PictureObject* GetIcon() const { return icon_; }
    const std::string& GetLinkText() const { return linkText_; }
    // The text the box was created with.
    const std::string& GetBoxText() const { return boxText_; }

protected:
    // Whether the countdown shows its number.
    virtual bool ShowsCountdownNumber() { return true; }
    virtual void DrawCountdown();
    // Ends the box's timed actions and removes it (hidden now, deleted later).
    void Close();
    // The one answer; false once the box answered.
    bool TakeAnswer();
    void SetTextSize(int width, int height)
    {
        textWidth_ = width;
        textHeight_ = height;
    }
    CGameAppBase& App() { return app_; }
    EngineMessage& OkMessage() { return ok_; }
    EngineMessage& CancelMessage() { return cancel_; }
    // The text canvas's top-left relative to the panel's top-left.
    int TextLeft() const { return textLeft_; }
    int TextTop() const { return textTop_; }

private:
    ImageButton* MakeButton(const char* picture, uint32_t code);

    CGameAppBase& app_;
    int countdown_ = 0;
    CanvasObject* countdownCanvas_ = nullptr;
    uint64_t countdownEvent_ = 0;
    ImageButton* okButton_ = nullptr;
    ImageButton* cancelButton_ = nullptr;
    ImageButton* closeButton_ = nullptr;
    PictureObject* icon_ = nullptr;
    CanvasObject* text_ = nullptr;
    uint32_t flags_ = 0;
    int textWidth_ = 0;
    int textHeight_ = 0;
    int iconWidth_ = 0;
    int textLeft_ = 0;
    int textTop_ = 0;
    EngineMessage ok_{};
    EngineMessage cancel_{};
    std::string boxText_;
    std::string linkText_;
    int linkKind_ = 0;
    bool answered_ = false;
};
