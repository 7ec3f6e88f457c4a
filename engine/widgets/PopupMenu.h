#pragma once
// A context menu: a bordered box canvas holding a vertical chain of menu items, one item
// height apart. Each item sends its own click message; the menu lays the items out,
// finds them, enables or disables them and hides itself when it loses the keyboard
// focus. The menu owns its items: they move, show and hide with it and go when it goes;
// an item removed on its own leaves the chain.

#include "engine/widgets/TextButton.h"

#include <cstdint>

class CanvasObject;

// The links of the items to the menu: invalidate, depth, move, show and hide.
constexpr uint32_t kMenuItemLinks = LINK_INVALIDATE | LINK_DEPTH | LINK_MOVE | LINK_SHOW | LINK_HIDE;
static_assert(kMenuItemLinks == 0x198020);

class PopupMenu : public Widget {
public:
    PopupMenu() = default;
    ~PopupMenu() override;

    virtual void Create(int width, int itemHeight, int fontSize, uint32_t background);
    // Appends an item painted in the text colour; null when it could not be made.
    virtual MenuItem* AddItem(const char* text, const EngineMessage& click, uint32_t textColour);
    // Enables or disables every item whose first click listener, or without one its
    // click message, goes to that receiver with that code.
    virtual void EnableItemsFor(uint32_t receiver, uint32_t code, int enabled);
    virtual void Layout();
    virtual MenuItem* GetItem(int index);
    // The first item whose caption equals the text byte for byte.
    virtual MenuItem* FindItem(const char* text);
    // Called by an item as it goes.
    void ForgetItem(MenuItem* item) { UnlinkItem(item); }

    int GetItemWidth() const { return width_; }
    int GetItemHeight() const { return itemHeight_; }
    int GetMargin() const { return margin_; }

protected:
    // Takes the item out of the chain (it stays a child); false when it is not in it.
    bool UnlinkItem(MenuItem* item);
    // The item AddItem appends, not yet attached.
    virtual MenuItem* NewItem() { return new MenuItem(); }
    CanvasObject* GetBox() const { return box_; }
    MenuItem* GetFirstItem() const { return first_; }

private:
    CanvasObject* box_ = nullptr;
    int width_ = 0;
    int itemHeight_ = 0;
    int fontSize_ = 12;
    int margin_ = 2;
    MenuItem* first_ = nullptr;
};
