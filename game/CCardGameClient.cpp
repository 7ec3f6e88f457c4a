/*
 * Builds the card table's requests as byte bodies and turns their outcome into one reply code or a
 * bool. The senders fill a body, either the framework's head with words appended or a
 * GameDataHeader with data behind it, and pass it to SendBody; a failed send becomes
 * kCodeCardRequestFailed where a code is returned. The id decides between the framework's timeout
 * and error handling and the card game's own, with kCardRequestsAbove as the border.
 */
#include "game/CCardGameClient.h"

#include "framework/app/CGameAppBase.h"
#include "framework/app/CGameNotify.h"
#include "framework/app/NotifyErrorReport.h"
#include "framework/app/RequestBody.h"
#include "framework/util/BoundedBytes.h"
#include "framework/util/KvlLog.h"
#include "game/GameDataHeader.h"
#include "platform/Clock.h"
#include "rules/TableRecords.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kCardRequestTimeoutSeconds = 5;
constexpr int32_t kCodeOk = 10;

}  // namespace

bool CCardGameClient::SendRequestAndWait(std::string& text, int32_t id, int32_t& length, const uint8_t* data,
                                         int32_t& code, std::unique_ptr<uint8_t[]>& replyData, int wait)
{
    // The border id 220000 itself still belongs to the framework; 220001 is the first one treated
    // as a card request. GetRequestTimeout draws the line at the same place, and the two tests
    // must stay in step.
    if (id <= kCardRequestsAbove)
        return CGameClient::SendRequestAndWait(text, id, length, data, code, replyData, wait);
    const bool ok = CGameClient::SendRequestAndWait(text, id, length, data, code, replyData, wait);
    // The result of an unwaited send is dropped, so true here does not prove that the request went
    // out.
    if (wait == 0)
        return true;
    if (!ok) {
        KvlLogWrite("ProcoessRequest Faild,ReQuestid:%ld,nResponse:%ld", static_cast<long>(id),
                    static_cast<long>(code));
        return false;
    }
    return true;
}

int CCardGameClient::GetRequestTimeout(int32_t id)
{
    if (id > kCardRequestsAbove)
        return kCardRequestTimeoutSeconds;
    return CGameClient::GetRequestTimeout(id);
}

// Without an application there is nothing to fill the body from, so it answers false. A missing
// notification object still gets a report, with an empty last-notification record.
bool CCardGameClient::ReportNotifyError(int32_t id, const uint8_t* data, size_t length)
{
    CGameAppBase* app = GetApp();
    if (!app)
        return false;
    CGameNotify* notify = app->GetNotify();
    const LastNotifyRecord last = notify ? notify->GetLastNotify() : LastNotifyRecord{};
    // Only game data starts with a GameDataHeader; for other ids the same bytes would mean
    // something else, so the sub-code stays 0.
    const int32_t subCode =
        id == kNotifyGameData ? BoundedBytes(data, length).I32(offsetof(GameDataHeader, subCode)) : 0;
    auto body = BuildNotifyErrorBody(*app, last, id, subCode, length, platform::SystemClock().TickCount());
    return SendBody(kRequestNotifyError, std::vector<uint8_t>(body.begin(), body.end()));
}

bool CCardGameClient::SetLookOnPermission(int32_t userId, int32_t allow)
{
    // The two words at 32 and 36 fill the last 8 of the 40 bytes behind the head.
    std::vector<uint8_t> body = HeadBody(40);
    PutBodyWord(body, 32, userId);
    PutBodyWord(body, 36, allow);
    return SendBody(kRequestLookOnPermission, body);
}

void CCardGameClient::OnEnterGameData(const uint8_t* data, size_t length)
{
    CGameClient::OnEnterGameData(data, length);
}

bool CCardGameClient::AskToSeeCards()
{
    return SendBody(kRequestSeeCards, HeadBody(32));
}

// Waits for the reply, since the code it returns comes from there. The caller's text goes on to
// SendBody.
int32_t CCardGameClient::SendForCode(std::string& text, int32_t id, const std::vector<uint8_t>& body)
{
    Reply reply;
    if (!SendBody(text, id, body, 1, reply))
        return kCodeCardRequestFailed;
    return reply.code;
}

int32_t CCardGameClient::SendPlay(std::string& text, const PlayRecord& play)
{
    // The count is clamped before it sizes the copy, so a wrong value cannot stretch the read
    // below; a count of 5 sends 64 + 4 x 5 = 84 bytes. The count inside the record is sent
    // unchanged.
    const int count = std::clamp<int32_t>(play.play.count, 0, kComboMaxCards);
    const size_t size = PlayRequestSize(count);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&play);
    return SendForCode(text, kRequestPlay, std::vector<uint8_t>(bytes, bytes + size));
}

int32_t CCardGameClient::SendPass(std::string& text, const uint8_t (&pass)[kPassRequestBytes])
{
    return SendForCode(text, kRequestPass, std::vector<uint8_t>(pass, pass + kPassRequestBytes));
}

bool CCardGameClient::SendTableCommand(int32_t value1, int32_t value2)
{
    std::vector<uint8_t> body = HeadBody(40);
    PutBodyWord(body, 32, value1);
    PutBodyWord(body, 36, value2);
    std::string text;
    return SendForCode(text, kRequestTableCommand, body) == kCodeOk;
}

// Null data or a length of zero or less gives a body of the header alone with dataLength 0.
// Without an application the room and user ids stay 0.
std::vector<uint8_t> CCardGameClient::GameDataBody(int32_t subCode, int32_t length, const uint8_t* data)
{
    const size_t dataBytes = data && length > 0 ? static_cast<size_t>(length) : 0;
    std::vector<uint8_t> body(sizeof(GameDataHeader) + dataBytes, 0);
    GameDataHeader head{};
    if (CGameAppBase* app = GetApp()) {
        head.roomId = app->GetRoomId();
        head.userId = app->GetUserId();
    }
    head.subCode = subCode;
    head.dataLength = static_cast<int32_t>(dataBytes);
    std::memcpy(body.data(), &head, sizeof head);
    if (dataBytes > 0)
        std::memcpy(body.data() + sizeof head, data, dataBytes);
    return body;
}

int32_t CCardGameClient::SendGameData(int32_t subCode, int32_t length, const uint8_t* data, int wait)
{
    std::string text;
    Reply reply;
    if (!SendBody(text, kRequestGameData, GameDataBody(subCode, length, data), wait, reply))
        return kCodeCardRequestFailed;
    return reply.code;
}

std::unique_ptr<uint8_t[]> CCardGameClient::SendGameDataForReply(int32_t subCode, int32_t& code,
                                                                 int32_t& length, const uint8_t* data)
{
    std::string text;
    Reply reply;
    // On entry length is the size of data, and on return the size of the reply, so the body has to
    // be built before length is overwritten.
    if (!SendBody(text, kRequestGameData, GameDataBody(subCode, length, data), 1, reply)) {
        code = kCodeCardRequestFailed;
        length = 0;
        return nullptr;
    }
    code = reply.code;
    length = reply.data ? reply.length : 0;
    return std::move(reply.data);
}
