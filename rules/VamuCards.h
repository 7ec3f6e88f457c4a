#pragma once
// The game's six card callbacks. Ids outside 0..107 answer -1 (no card), so a
// caller can never use a made-up value as an index.

int VamuCardValue(int id, int context);
int VamuCardSuit(int id, int context);
int VamuCardFace(int id, int context);
int VamuCardPoints(int id, int context);
int VamuCardOrder(int id, int level, int context);
// Order of a face value: 22 big joker, 21 small joker, 20 the level face, else the
// value itself; -1 for values outside 1..15.
int VamuValueOrder(int value, int level, int context);
