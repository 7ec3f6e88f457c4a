/*
 * Guards and carries out a call to another player: one request through the client, then one
 * locally built record for the notification handler.
 */
#include "framework/frame/TablePlayerCall.h"

#include "framework/app/CGameAppBase.h"
#include "framework/app/CGameClient.h"
#include "framework/app/CGameNotify.h"

#include <array>

bool CanCallTablePlayer(CGameAppBase& app, int32_t target)
{
    return target > 0 && app.GetPlayerSeat(target) != -1 && !app.IsRoomConfigBit3();
}

void CallTablePlayer(CGameAppBase& app, int32_t target)
{
    if (!CanCallTablePlayer(app, target))
        return;
    const int targetSeat = app.GetPlayerSeat(target);
    if (CGameClient* client = app.GetClient())
        client->CallPlayer(target);
    // The handler gets these 40 bytes as raw memory, so the order and width of the elements are
    // the format.
    const std::array<int32_t, 10> record{app.GetUserId(), app.GetRoomId(), app.GetTableNo(), app.GetSeat(),
                                         target, targetSeat, 0, 0, 0, 0};
    if (CGameNotify* notify = app.GetNotify())
        notify->OnCallPlayer(reinterpret_cast<const uint8_t*>(record.data()), sizeof record);
}
