/*
 * Sends the user-info request in a 48-byte body whose last 32 bytes, 16 to 47, hold the name;
 * without an application object the request still goes out, with no name put in.
 */
#include "game/CVamuClient.h"

#include "framework/app/CGameAppBase.h"
#include "framework/app/RequestBody.h"

namespace {

constexpr size_t kUserInfoBytes = 48;
constexpr size_t kNameOffset = 16;
constexpr size_t kNameField = 32;

}  // namespace

bool CVamuClient::SendUserInfo()
{
    std::vector<uint8_t> body = HeadBody(kUserInfoBytes);
    if (CGameAppBase* app = GetApp())
        PutBodyText(body, kNameOffset, kNameField, app->GetPlayerName(app->GetUserId()));
    return SendBody(kRequestUserInfo, body);
}
