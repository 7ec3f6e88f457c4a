// The client's safe-box, silver-move, reward and subsidy requests.
#include "framework/app/CGameClient.h"

#include "framework/app/CGameAppBase.h"
#include "framework/app/HallSettings.h"
#include "framework/app/RequestBody.h"
#include "framework/util/BoundedBytes.h"
#include "framework/util/GbkText.h"
#include "platform/ByteOrder.h"

#include <cinttypes>
#include <cstdio>

namespace {

// Output is cut at 511 bytes plus the terminator. The arguments go through C varargs, so a
// std::string has to be passed as c_str().
template <class... Args>
std::string Format(const char* format, Args... args)
{
    char text[512];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

// A zero or negative length gives an empty view. The view is built on the reply's own buffer, so
// the Reply has to outlive it.
BoundedBytes View(const std::unique_ptr<uint8_t[]>& data, int32_t length)
{
    return BoundedBytes(data.get(), length > 0 ? static_cast<size_t>(length) : 0);
}

// user id, game id, 0, the machine id (char[64] at 12): the safe-box queries.
std::vector<uint8_t> SafeBoxBody(CGameAppBase* app)
{
    // 76 bytes are the 12 of the three words plus the 64 of the machine id. Without an app both
    // ids stay 0, yet a body is still built.
    std::vector<uint8_t> body(76, 0);
    if (app) {
        PutBodyWord(body, 0, app->GetUserId());
        PutBodyWord(body, 4, app->GetGameId());
    }
    PutBodyText(body, 12, 64, GetMachineId());
    return body;
}

}  // namespace

// Sends request 201303 and counts only reply code 10 as success. A missing app or a negative value
// returns false before anything is sent and leaves text as it was.
bool CGameClient::TakeSilverReward(std::string& text, int32_t value)
{
    CGameAppBase* app = GetApp();
    if (!app || value < 0)
        return false;
    std::vector<uint8_t> body(192, 0);
    PutBodyWord(body, 0, app->GetUserId());
    PutBodyWord(body, 4, app->GetGameId());
    PutBodyWord(body, 8, app->GetRoomId());
    PutBodyWord(body, 12, app->GetTableNo());
    PutBodyWord(body, 16, app->GetSeat());
    PutBodyWord(body, 20, value);
    PutBodyText(body, 28, 64, GetMachineId());
    Reply reply;
    if (!SendBody(text, 201303, body, 1, reply))
        return false;
    switch (reply.code) {
    case 10:
        return true;
    case 10100:
        text = "请求处理失败。";
        return false;
    case 229604:
        text = Format("高于房间最高银子限制【%d两】。", View(reply.data, reply.length).I32(0));
        return false;
    case 60042:
        text = Format("系统禁止在【%s】里存放银子。", app->GetGameTitle().c_str());
        return false;
    default:
        // GetAccountReplyText changes nothing for a code it does not list, and text is not cleared
        // in this method, so for such a code it keeps what it held after SendBody.
        GetAccountReplyText(text, reply.code);
        return false;
    }
}

bool CGameClient::QuerySafeBox(std::string& text, uint8_t (&out)[32])
{
    CGameAppBase* app = GetApp();
    if (!app || app->IsLookOn())
        return false;
    Reply reply;
    if (!SendBody(text, 200040, SafeBoxBody(app), 1, reply))
        return false;
    // Success needs a payload as well. Code 10 with no data falls through to GetHallReplyText,
    // which does not list 10 and so gives its general failure text; out is then not written.
    if (reply.code == 10 && reply.length > 0) {
        View(reply.data, reply.length).Copy(0, out, sizeof out);
        return true;
    }
    GetHallReplyText(text, reply.code);
    return false;
}

// Works like QuerySafeBox, but does not refuse an onlooker and also hands back the reply code.
// Without an app, code is left unwritten.
bool CGameClient::QueryProtection(std::string& text, uint8_t (&out)[24], int32_t& code)
{
    CGameAppBase* app = GetApp();
    if (!app)
        return false;
    Reply reply;
    bool sent = SendBody(text, 200043, SafeBoxBody(app), 1, reply);
    // Copied before the result of SendBody is tested, so the caller gets the code on a failed send
    // too.
    code = reply.code;
    if (!sent)
        return false;
    if (reply.code == 10 && reply.length > 0) {
        View(reply.data, reply.length).Copy(0, out, sizeof out);
        return true;
    }
    GetHallReplyText(text, reply.code);
    return false;
}

// SaveSilver and TakeSilver both call this first. Besides the permission it proves that an app
// exists, which SilverMoveBody relies on when it uses the pointer unchecked.
bool CGameClient::MoveSilverAllowed()
{
    CGameAppBase* app = GetApp();
    return app && app->CanMoveSilverInGame();
}

// Returns true when it has set text. False leaves text alone and tells the caller to fall back on
// GetHallReplyText. Codes shared by both directions are tried first, then those of the one chosen
// by take.
bool CGameClient::SilverMoveText(std::string& text, int32_t code, const Reply& reply, bool take)
{
    CGameAppBase* app = GetApp();
    const std::string title = app ? app->GetGameTitle() : std::string();
    BoundedBytes data = View(reply.data, reply.length);
    switch (code) {
    case 60005:
        text = take ? "您的保险箱里的银子不够。" : "您的划帐数额超过现在拥有的金额。";
        return true;
    case 60042:
        text = Format("系统禁止在【%s】里存放银子。", title.c_str());
        return true;
    case 229600:
        text = "已经准备的游戏不能划帐。";
        return true;
    case 229601:
        text = "正在玩的游戏不能划帐。";
        return true;
    default:
        break;
    }
    if (take) {
        switch (code) {
        case 1011:
            text = "保护密码计算结果错误。";
            return true;
        case 60029:
            text = "由于您连续的保护密码计算结果错误,系统禁止您在这段时间内取银子。";
            return true;
        case 60086: {
            int32_t moved = data.I32(0);
            int32_t limit = data.I32(4);
            // Widened to 64 bits so that the subtraction cannot overflow. With moved 300 and limit
            // 1000, left is 700 and the second text names it; with moved 1000, left is 0 and the
            // first text says the day's limit is used up.
            int64_t left = static_cast<int64_t>(limit) - moved;
            if (left < 1)
                text = Format("系统限定每日划入【%s】不能超过%d两，\r\n今天您已经超限，到明天才能划银。", title.c_str(),
                              limit);
            else
                text = Format("系统限定每日划入【%s】不能超过%d两，\r\n今天您最多还可以划入%d两。", title.c_str(), limit,
                              static_cast<int32_t>(left));
            return true;
        }
        case 60095: {
            // These amounts are 64-bit, at 0 and 8, unlike the 32-bit pair of 60086. Moved 2000
            // with limit 5000 gives rest 3000. Moved -1 with limit INT64_MAX meets the first test,
            // since the limit is above INT64_MAX - 1, and rest stays at INT64_MAX.
            int64_t moved = data.I64(0);
            int64_t limit = data.I64(8);
            // Saturating: a hostile pair cannot overflow the difference.
            int64_t rest = (moved < 0 && limit > INT64_MAX + moved) ? INT64_MAX
                           : (moved > 0 && limit < INT64_MIN + moved) ? INT64_MIN
                                                                      : limit - moved;
            if (rest <= 0)
                text = Format("系统限定每月划入游戏不能超过%" PRId64 "两，\r\n本月您已经超限，到下个月才能划银。", limit);
            else
                text = Format("系统限定每月划入游戏总额不能超过%" PRId64 "两，\r\n本月您最多还可以划入%" PRId64 "两。",
                              limit, rest);
            return true;
        }
        case 229604:
            text = Format("高于房间最高银子限制【%d两】。", data.I32(0));
            return true;
        default:
            return false;
        }
    }
    // From here on silver leaves the game, so the room's lower limit (229603) applies, where
    // taking silver in meets the upper one (229604).
    switch (code) {
    case 60070:
        text = Format("很抱歉，由于您在初次进入游戏房间时获赠了银两，\r\n请您至少玩 %d 局才能转出。", data.I32(0));
        return true;
    case 60071:
        text = Format("很抱歉，由于您在初次进入游戏房间时获赠了银两，\r\n请您至少玩 %d 分钟才能转出。", data.I32(0));
        return true;
    case 229603:
        text = Format("低于房间最低银子限制【%d两】。", data.I32(0));
        return true;
    default:
        return false;
    }
}

namespace {

// The app must not be null. Direction is 1 for SaveSilver, out of the game, and 2 for TakeSilver,
// into it. Bytes that are not set here stay zero.
std::vector<uint8_t> SilverMoveBody(CGameAppBase* app, int32_t amount, int32_t answer, int32_t direction)
{
    std::vector<uint8_t> body(112, 0);
    PutBodyWord(body, 0, app->GetUserId());
    PutBodyWord(body, 4, app->GetGameId());
    PutBodyWord(body, 8, app->GetRoomId());
    PutBodyWord(body, 12, app->GetTableNo());
    PutBodyWord(body, 16, app->GetSeat());
    PutBodyWord(body, 20, amount);
    PutBodyWord(body, 24, answer);
    PutBodyText(body, 48, 32, GetMachineId());
    // The user's own record can be absent from the player list; the silver sent is then 0.
    PlayerRecord* own = app->FindPlayer(app->GetUserId());
    PutBodyWord(body, 80, own ? own->silver : 0);
    PutBodyWord(body, 84, direction);
    return body;
}

}  // namespace

// amount is both input and output: it is sent as the wish and overwritten only on reply 60092,
// with the amount that may be moved. code is set even if sending fails, but not when the move is
// refused at the start.
bool CGameClient::SaveSilver(std::string& text, int32_t& amount, int32_t& code)
{
    if (!MoveSilverAllowed())
        return false;
    text.clear();
    Reply reply;
    bool sent = SendBody(text, 200042, SilverMoveBody(GetApp(), amount, 0, 1), 1, reply);
    code = reply.code;
    if (!sent)
        return false;
    if (reply.code == 10)
        return true;
    if (reply.code == 60092) {
        BoundedBytes data = View(reply.data, reply.length);
        int32_t first = data.I32(0);
        int32_t second = data.I32(4);
        // With first 5000 and second 2000, allowed is 3000: the text says that at most 3000 can be
        // moved out and at least 2000 must stay, and the caller gets 3000 back in amount.
        int32_t allowed = static_cast<int32_t>(static_cast<int64_t>(first) - second);
        text = Format("很抱歉，由于您在初次进入游戏房间时获赠了银两,系统只允许你转出%d两。(至少保留%d两)", allowed, second);
        amount = allowed;
        return false;
    }
    if (!SilverMoveText(text, reply.code, reply, false))
        GetHallReplyText(text, reply.code);
    return false;
}

// The counterpart of SaveSilver. It also sends the caller's answer, where saving sends 0, and it
// sets text on success too.
bool CGameClient::TakeSilver(std::string& text, int32_t amount, int32_t answer)
{
    if (!MoveSilverAllowed())
        return false;
    text.clear();
    Reply reply;
    if (!SendBody(text, 200041, SilverMoveBody(GetApp(), amount, answer, 2), 1, reply))
        return false;
    if (reply.code == 10) {
        text = "银子已经成功划入您指定的游戏。";
        return true;
    }
    if (!SilverMoveText(text, reply.code, reply, true))
        GetHallReplyText(text, reply.code);
    return false;
}

// out is zeroed before the request, so each failure leaves it all zero. A refused reply gets no
// text from here.
bool CGameClient::GetSubsidyConfig(std::string& text, int32_t value, uint8_t (&out)[124])
{
    std::fill(std::begin(out), std::end(out), uint8_t{0});
    std::vector<uint8_t> body = HeadBody(320);
    PutBodyWord(body, 20, value);
    Reply reply;
    if (!SendBody(text, 214010, body, 1, reply))
        return false;
    if (reply.code != 10 || reply.length <= 0)
        return false;
    View(reply.data, reply.length).Copy(0, out, sizeof out);
    return true;
}

namespace {

// 214000 and 214001: the head, the own name (char[36] at 16), value and kind.
std::vector<uint8_t> SubsidyBody(std::vector<uint8_t> body, CGameAppBase* app, int32_t value, int32_t kind)
{
    PutBodyText(body, 16, 36, app->GetPlayerName(app->GetUserId()));
    PutBodyWord(body, 52, value);
    PutBodyWord(body, 56, kind);
    return body;
}

}  // namespace

// amount is zeroed before any check, so it is 0 whenever the result is false. A kind other than 0
// or 1 is refused without a request.
bool CGameClient::TakeSubsidy(std::string& text, int32_t value, int32_t kind, int32_t& amount)
{
    amount = 0;
    CGameAppBase* app = GetApp();
    if (!app || app->IsLookOn() || (kind != 0 && kind != 1))
        return false;
    Reply reply;
    if (!SendBody(text, 214000, SubsidyBody(HeadBody(104), app, value, kind), 1, reply) || reply.code != 10)
        return false;
    amount = View(reply.data, reply.length).I32(0);
    return true;
}

// Follows the same steps as TakeSubsidy with request 214001 and a body 32 bytes longer. The
// machine id at 72 takes 64 bytes and so ends exactly at 136.
bool CGameClient::TakeSubsidy2(std::string& text, int32_t value, int32_t kind, int32_t& amount)
{
    amount = 0;
    CGameAppBase* app = GetApp();
    if (!app || app->IsLookOn() || (kind != 0 && kind != 1))
        return false;
    std::vector<uint8_t> body = SubsidyBody(HeadBody(136), app, value, kind);
    PutBodyText(body, 72, 64, GetMachineId());
    Reply reply;
    if (!SendBody(text, 214001, body, 1, reply) || reply.code != 10)
        return false;
    amount = View(reply.data, reply.length).I32(0);
    return true;
}
