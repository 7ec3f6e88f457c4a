/*
 * Maps the card ids of two 54-card decks to value, suit, face, points and order, answering kNoCard
 * for ids outside them. Points and order start from the value, which they ask for through
 * CardValue.
 */
#include "rules/VamuCards.h"

#include "rules/CardList.h"
#include "rules/CardModel.h"

int VamuCardValue(int id, int /*context*/)
{
    if (!IsValidCardId(id))
        return kNoCard;
    int c = id % kCardsPerDeck;
    if (c == 52)
        return kSmallJokerValue;
    if (c == 53)
        return kBigJokerValue;
    // For id 67, 67 % 54 is 13, so the value is 1 and the suit 1.
    return c % 13 + 1;
}

int VamuCardSuit(int id, int /*context*/)
{
    if (!IsValidCardId(id))
        return kNoCard;
    int c = id % kCardsPerDeck;
    return c >= 52 ? kJokerSuit : c / 13;
}

int VamuCardFace(int id, int /*context*/)
{
    if (!IsValidCardId(id))
        return kNoCard;
    // Jokers are not told apart here: 52 gives 1 and 53 gives 2.
    return id % kCardsPerDeck % 13 + 1;
}

int VamuCardPoints(int id, int context)
{
    int value = CardValue(id, context);
    if (value == kNoCard)
        return kNoCard;
    if (value == 4)
        return 5;
    if (value == 9 || value == 12)
        return 10;
    return 0;
}

int VamuCardOrder(int id, int level, int context)
{
    return ValueOrder(CardValue(id, context), level, context);
}

int VamuValueOrder(int value, int level, int /*context*/)
{
    if (value < 1 || value > kBigJokerValue)
        return kNoCard;
    if (value == kBigJokerValue)
        return kBigJokerOrder;
    if (value == kSmallJokerValue)
        return kSmallJokerOrder;
    if (value == level)
        return kLevelOrder;
    return value;
}
