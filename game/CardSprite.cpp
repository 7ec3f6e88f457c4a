/*
 * Gives a card its place in a centred row and switches its selection; the new fields are stored
 * before Update runs, so an overriding redraw sees them.
 */
#include "game/CardSprite.h"

#include "engine/objects/AreaObject.h"

void CardSprite::GameArea(int& left, int& top, int& width, int& height) const
{
    const EngineRect area = table_.GetArea();
    left = area.left;
    top = area.top;
    width = area.right - area.left;
    height = area.bottom - area.top;
}

CardPoint CardSprite::RowPosition()
{
    int left = 0, top = 0, width = 0, height = 0;
    GameArea(left, top, width, height);
    const int pitch = imageWidth + 20;
    const int n = groupCount;
    // With imageWidth 80 the pitch is 100: positions 0 to 3 of four cards stand at -150, -50, 50
    // and 150 from the centre, three cards at -100, 0 and 100.
    return {left + width / 2 + (n % 2 == 0 ? pitch / 2 : 0) - (n / 2 - position) * pitch, top + height / 4};
}

void CardSprite::Select()
{
    selected = 1;
    dragMarked = 0;
    Update();
}

void CardSprite::SelectNow()
{
    selected = 1;
    selectTime = GetTime();
    dragMarked = 0;
    Update();
}

void CardSprite::Deselect()
{
    selected = 0;
    dragMarked = 0;
    Update();
}
