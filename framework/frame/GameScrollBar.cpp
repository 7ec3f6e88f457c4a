/*
 * Turns a press on the track into a scroll position and tells the target about it. The base class
 * holds position, page and total as doubles, and the base's GetPosition is named explicitly
 * because this class's own one cuts to int.
 */
#include "framework/frame/GameScrollBar.h"

#include "engine/core/ModuleMessage.h"

#include <algorithm>
#include <cmath>

void GameScrollBar::Create(uint32_t targetId, int width, int height, int vertical, int32_t value)
{
    value_ = value;
    ScrollBar::Create(targetId, width, height, vertical);
}

void GameScrollBar::SetStep(double step)
{
    if (step > 0)
        step_ = step;
}

void GameScrollBar::SetRange(double position, double page, double total, double step)
{
    // A total of 0 leaves the step alone, even a positive one.
    if (total != 0)
        SetStep(step);
    ScrollBar::SetRange(position, page, total);
}

double GameScrollBar::GetMaxPosition()
{
    const double span = GetTotal() - GetPage();
    return span > 0 ? span : 0;
}

void GameScrollBar::NotifyTarget()
{
    const double range[3] = {ScrollBar::GetPosition(), GetPage(), GetTotal()};
    SendMessage(EngineMessage(GetTarget(), EV_SCROLL_CHANGED, MessageData(range), IsVertical() ? 1u : 0u));
}

int GameScrollBar::OnMessage(EngineMessage& message)
{
    if (message.code != kTrackPressed)
        return ScrollBar::OnMessage(message);
    // The pressed share of the track becomes the first visible share of the content.
    double at = 0;
    double moved = 0;
    const double length = BarLength();
    if (!PointerAlong(message, at, moved) || length <= 0 || GetMaxPosition() <= 0)
        return 1;
    // With length 100, total 1000 and page 200, a press 50 along gives 500; one at 90 gives 900,
    // held to 800.
    double position = (at - BarStart()) * GetTotal() / length;
    if (!std::isfinite(position) || position < 0)
        position = 0;
    position = std::min(position, GetMaxPosition());
    ScrollBar::SetRange(position, GetPage(), GetTotal());
    NotifyTarget();
    return 1;
}
