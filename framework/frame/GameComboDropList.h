#pragma once
// The drop list of a combo box: a popup menu whose items can be taken out again.

#include "engine/widgets/PopupMenu.h"

class GameComboDropList : public PopupMenu {
public:
    GameComboDropList() = default;
    ~GameComboDropList() override = default;

    // The first item with this caption leaves the chain, the menu's children and the scene
    // (hidden now, deleted on a later frame); the menu is laid out again.
    virtual void RemoveItem(const char* text);
};
