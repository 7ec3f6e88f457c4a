#pragma once
// The play a seat makes by the hints alone, as the table's computer seats and the
// local text deal play.

#include "rules/CVamuRules.h"

// Answering, the cheapest play of the seat's hand that beats the last play; leading,
// the lowest single, or the pair of that face when the hand holds exactly two of it.
// True with the play in play; false for a pass (answering with nothing that beats the
// last play, or a seat without cards). The table is only read.
bool SeatHintPlay(CVamuRules& rules, int seat, CardCombo& play);
