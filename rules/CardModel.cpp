/*
 * Answers questions about card ids through one process-wide table of callbacks. The forwarding
 * functions call their entry without a null test, which holds because the table starts full and
 * installing skips null entries. CardOrder chains two of them, turning the id into a face value
 * and then ranking that value.
 */
#include "rules/CardModel.h"

#include "rules/VamuCards.h"

namespace {

// The game's callbacks are in force from the start, so card code works before the
// first rules object exists.
CardCallbacks g_callbacks{VamuCardValue, VamuCardSuit, VamuCardFace,
                          VamuCardPoints, VamuCardOrder, VamuValueOrder};

}  // namespace

void InstallCardCallbacks(const CardCallbacks& callbacks)
{
    if (callbacks.value)
        g_callbacks.value = callbacks.value;
    if (callbacks.suit)
        g_callbacks.suit = callbacks.suit;
    if (callbacks.face)
        g_callbacks.face = callbacks.face;
    if (callbacks.points)
        g_callbacks.points = callbacks.points;
    if (callbacks.cardOrder)
        g_callbacks.cardOrder = callbacks.cardOrder;
    if (callbacks.valueOrder)
        g_callbacks.valueOrder = callbacks.valueOrder;
}

// Returns a reference to the live table, so a caller that needs the present callbacks after a
// later install must copy them.
const CardCallbacks& InstalledCardCallbacks()
{
    return g_callbacks;
}

int CardValue(int id, int context)
{
    return g_callbacks.value(id, context);
}

int CardPoints(int id, int context)
{
    return g_callbacks.points(id, context);
}

int CardSuit(int id, int context)
{
    return g_callbacks.suit(id, context);
}

int CardFace(int id, int context)
{
    return g_callbacks.face(id, context);
}

int ValueOrder(int value, int level, int context)
{
    return g_callbacks.valueOrder(value, level, context);
}

int CardOrder(int id, int level, int context)
{
    return ValueOrder(CardValue(id, context), level, context);
}
