#pragma once
// The frame's popup menu: the engine's menu box with rows of its own drawing (an icon
// column, the caption at an indent, hover and pressed backgrounds or an inversion, an
// engraved divider, bold action items). The menu owns its rows, hides when it loses the
// focus and does not hide on a click: its owner does.

#include "engine/resources/ImageRecord.h"
#include "engine/widgets/PopupMenu.h"

#include <cstdint>

class GameMenuItem : public MenuItem {
public:
    static constexpr int kDefaultIndent = 40;
    static constexpr int kDefaultDividerInset = 4;
    static constexpr uint32_t kNormalBackground = 0xF0F0F0;
    static constexpr uint32_t kHoverBackground = 0xCBDADC;
    static constexpr uint32_t kDividerDark = 0xA0A0A0;
    static constexpr uint32_t kDividerLight = 0xFFFFFF;
    static constexpr double kDisabledAlpha = 0.3;

    GameMenuItem() = default;
    ~GameMenuItem() override = default;

    void SetState(int state) override;
    // Stores the colour and redraws the normal face.
    void SetTextColour(uint32_t colour) override;

    virtual void SetIcon(const ImageFrameInfo& icon) { icon_ = icon; }
    virtual void SetDivider(int on);
    // Kept when positive; answers the indent in force.
    virtual int SetTextIndent(int x);
    virtual void SetBold(int on) { bold_ = on; }
    // A pressed background of 0 inverts the row instead.
    virtual void SetBackgrounds(uint32_t normal, uint32_t hover, uint32_t pressed);
    virtual void SetDividerColours(uint32_t dark, uint32_t light);
    virtual void SetDividerInset(int pixels) { dividerInset_ = pixels; }
    // The icon's frame height between 1 and 23, else 24.
    virtual int GetIconSize();

    // The caption's x whatever its sign; a negative one becomes 0.
    void PlaceText(int x) { indent_ = x > 0 ? x : 0; }
    int GetTextIndent() const { return indent_; }
    int HasDivider() const { return divider_; }
    int IsBold() const { return bold_; }

private:
    void DrawCaption(CanvasObject& canvas);
    void DrawDecorations(CanvasObject& canvas);

    int divider_ = 0;
    ImageFrameInfo icon_{};
    int indent_ = kDefaultIndent;
    int bold_ = 0;
    int dividerInset_ = kDefaultDividerInset;
    uint32_t textColour_ = 0;
    uint32_t normalBackground_ = kNormalBackground;
    uint32_t hoverBackground_ = kHoverBackground;
    uint32_t pressedBackground_ = 0;
    uint32_t dividerDark_ = kDividerDark;
    uint32_t dividerLight_ = kDividerLight;
};

class GamePopupMenu : public PopupMenu {
public:
    // The rows' links: those of the engine's menu, and owned.
    static constexpr uint32_t kItemLinks = kMenuItemLinks | LINK_OWNED;

    GamePopupMenu() = default;
    ~GamePopupMenu() override = default;

    // A row of the caption, bold or not; `value` is not used. Null when it cannot be made.
    virtual GameMenuItem* AddItem(const char* text, const EngineMessage& click, uint32_t textColour, int value,
                                  int bold);
    using PopupMenu::AddItem;
    // The last row gets the divider; 0 without rows.
    virtual int MarkLastDivider();
    virtual GameMenuItem* GetItem(int index) { return Row(PopupMenu::GetItem(index)); }
    virtual GameMenuItem* FindItem(const char* text) { return Row(PopupMenu::FindItem(text)); }
    virtual void SetItemBackgrounds(uint32_t normal, uint32_t hover, uint32_t pressed);
    // A one-pixel border of the colour around the box.
    virtual void DrawBorder(uint32_t colour);
    virtual void SetItemDividerColours(uint32_t dark, uint32_t light);
    virtual void SetItemDividerInset(int pixels);
    // Each caption centred in its row (an indent of 0 for a caption wider than the row).
    virtual void CentreTexts();

    int GetFontSize() const { return fontSize_; }
    void Create(int width, int itemHeight, int fontSize, uint32_t background) override;

protected:
    MenuItem* NewItem() override { return new GameMenuItem(); }

private:
    static GameMenuItem* Row(MenuItem* item) { return dynamic_cast<GameMenuItem*>(item); }
    template <class F>
    void ForEachRow(F&& action)
    {
        for (MenuItem* item = PopupMenu::GetItem(0); item; item = item->GetNext())
            if (GameMenuItem* row = Row(item))
                action(*row);
    }

    int fontSize_ = 12;
};
