/*
 * Finds an item by caption and unlinks it before removing it, so that Layout places only the
 * remaining items.
 */
#include "framework/frame/GameComboDropList.h"

void GameComboDropList::RemoveItem(const char* text)
{
    MenuItem* item = FindItem(text);
    if (item == nullptr || !UnlinkItem(item))
        return;
    RemoveChild(item->GetId());
    RemoveObject(item, 1);
    Layout();
}
