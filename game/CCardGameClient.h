#pragma once
// The card table's requests on top of the framework's server client: game data
// messages, plays and passes, card-view requests and answers, the table command and the
// notification-failure report. Requests above 220000 wait 5 seconds for their reply and
// write their failures to the library log.

#include "framework/app/CGameClient.h"

#include <cstdint>
#include <memory>
#include <string>

struct PlayRecord;

// The local code of a card-game request that failed.
constexpr int32_t kCodeCardRequestFailed = 10100;
constexpr int32_t kCardRequestsAbove = 220000;

constexpr int32_t kRequestPlay = 221080;
constexpr int32_t kRequestPass = 223000;
constexpr int32_t kRequestSeeCards = 229550;
constexpr int32_t kRequestLookOnPermission = 229560;
constexpr int32_t kRequestTableCommand = 221070;
constexpr size_t kPassRequestBytes = 56;

class CCardGameClient : public CGameClient {
public:
    CCardGameClient() = default;

    // Ids up to 220000 as the framework's. Above: sent without waiting it answers true
    // whatever happened; a waited request that fails writes a log line and answers false.
    bool SendRequestAndWait(std::string& text, int32_t id, int32_t& length, const uint8_t* data, int32_t& code,
                            std::unique_ptr<uint8_t[]>& replyData, int wait) override;
    // 5 seconds above 220000, else the framework's.
    int GetRequestTimeout(int32_t id) override;
    // Request 201162; for notification 229500 it carries the game data's sub-code.
    bool ReportNotifyError(int32_t id, const uint8_t* data, size_t length) override;
    bool SetLookOnPermission(int32_t userId, int32_t allow) override;
    void OnEnterGameData(const uint8_t* data, size_t length) override;
    virtual bool AskToSeeCards();
    // The first 64 + 4 x count bytes of the record; the reply code, 10100 on failure.
    virtual int32_t SendPlay(std::string& text, const PlayRecord& play);
    // The 56-byte pass record; the reply code, 10100 on failure.
    virtual int32_t SendPass(std::string& text, const uint8_t (&pass)[kPassRequestBytes]);
    // True when the reply code is 10.
    virtual bool SendTableCommand(int32_t value1, int32_t value2);

    // Request 229510: the head and the data; the reply code, 10100 when it failed.
    int32_t SendGameData(int32_t subCode, int32_t length, const uint8_t* data, int wait);
    // The same, always waited: the reply data with their length; on failure null,
    // length 0 and code 10100.
    std::unique_ptr<uint8_t[]> SendGameDataForReply(int32_t subCode, int32_t& code, int32_t& length,
                                                    const uint8_t* data);

private:
    // The reply code of a waited request; 10100 when it failed.
    int32_t SendForCode(std::string& text, int32_t id, const std::vector<uint8_t>& body);
    std::vector<uint8_t> GameDataBody(int32_t subCode, int32_t length, const uint8_t* data);
};
