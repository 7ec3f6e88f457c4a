#pragma once
// Calling a player at the table: the call request to the server and the same notice for
// the own client at once.

#include <cstdint>

class CGameAppBase;

// False for no user, a user without a seat or a room that hides the other players.
bool CanCallTablePlayer(CGameAppBase& app, int32_t target);
// Sends the call when it can go; the own notification handler hears the call record
// {own user, room, table, own seat, target, target seat, four zeros} at once.
void CallTablePlayer(CGameAppBase& app, int32_t target);
