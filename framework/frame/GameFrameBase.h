#pragma once
// The frame object: the root engine object of the main window, which holds the frame
// skin, the table board ("MainGame") and the system-bar container ("SubSystem"), and
// shows the frame's boxes. Operations that the application and the notifications call
// are virtual; each does nothing until the frame's own code fills it.

#include "engine/core/EngineMessage.h"
#include "engine/objects/AreaObject.h"
#include "framework/app/PlayerRecord.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Sent to the table board once a replay's table is rebuilt.
constexpr uint32_t EV_REPLAY_TABLE_REBUILT = 80000003;

class GameFrameBase : public AreaObject {
public:
    GameFrameBase() = default;
    ~GameFrameBase() override = default;

    // Entering: the reply's data as the application received it.
    virtual void OnEnterGameOk(const uint8_t*, size_t) {}
    virtual void OnEnterLookOnOk(const uint8_t*, size_t) {}
    virtual void OnEnterGameRunning(const uint8_t*, size_t) {}
    // The match screens of the enter-match replies.
    virtual void OnMatchSeatData(const uint8_t*, size_t) {}
    virtual void OnMatchNoSignUp(const uint8_t*, size_t) {}
    virtual void OnMatchWashout(const uint8_t*, size_t) {}
    virtual void OnMatchEnd(const uint8_t*, size_t) {}
    virtual void OnMatchLate(const uint8_t*, size_t) {}
    virtual void OnMatchSystemCancel(const uint8_t*, size_t) {}
    virtual void OnMatchSelfCancel(const uint8_t*, size_t) {}
    virtual void OnMatchSignUpCheck(const uint8_t*, size_t) {}
    virtual void OnMatchRejected(const uint8_t*, size_t) {}
    virtual void OnMatchStarted(const uint8_t*, size_t) {}

    // A box with the text, an optional icon picture and a countdown of `seconds`; its
    // answers send okEvent or cancelEvent (a code of 0 sends nothing).
    virtual void ShowMessageBox(const std::string& text, const EngineMessage& okEvent,
                                const EngineMessage& cancelEvent, int seconds, uint32_t flags,
                                const std::string& icon);
    // A box whose OK leaves the table and whose cancel closes the window.
    virtual void ShowTimedNotice(const std::string& text, int seconds, uint32_t flags, const std::string& icon);
    // As ShowTimedNotice, with a link and the two button pictures.
    virtual void ShowMessageBoxEx(const std::string& text, const std::string& linkText, int linkKind, int seconds,
                                  uint32_t flags, const std::string& icon, const std::string& okPicture,
                                  const std::string& cancelPicture);
    // A replay's table was rebuilt from its blocks: event 80000003 to the table board.
    virtual void OnReplayTableRebuilt();
    // Shows the detail card again for its user, when it shows one.
    virtual void RefreshPlayerDetail() {}
    // A notice board with the text in the colour (0x00BBGGRR) and size.
    virtual void ShowNoticeBoard(const std::string&, uint32_t, int) {}
    // Match screens of the notifications: the notification's data as received.
    virtual void OnEliminationRound(const uint8_t*, size_t) {}
    virtual void OnMatchBegins(const uint8_t*, size_t) {}
    virtual void OnRestTables(const uint8_t*, size_t) {}
    virtual void OnNotify211241(const uint8_t*, size_t) {}
    virtual void OnMatchFinished(const uint8_t*, size_t) {}
    virtual void OnNotify211191(const uint8_t*, size_t) {}
    virtual void OnSignUpOk() {}
    virtual void OnWithdrawn() {}
    // Seat events: the application's record of the seat, or the notification's data.
    virtual void OnTablePlayers(const uint8_t*, size_t) {}
    virtual void OnPlayerSeated(PlayerRecord&) {}
    virtual void OnPlayerLeft(PlayerRecord&) {}
    // The user's record is to be cleared.
    virtual void OnPlayerRemoved(PlayerRecord&) {}
    // Another player asks to leave the running game.
    virtual void ShowExitRequestBox(const uint8_t*, size_t) {}
    virtual void OnTableData(const uint8_t*, size_t) {}
    // Seat changes: the notification's record or block.
    virtual void OnSeatValueChanged(const uint8_t*, size_t) {}
    virtual void OnSubSystemEvent104(const uint8_t*, size_t) {}
    virtual void OnSeatNamesChanged(const uint8_t*, size_t) {}

    // The registered name of the character's picture of the size kind (1: 32 x 32,
    // 2: 48 x 48, others: 135 x 270); "" when there is none.
    virtual std::string GetCharacterImageName(int characterId, int sizeKind);

    // ---- what the frame window calls ----
    // The start data was taken: the start hooks of the board and the system bars, then
    // the room is entered.
    virtual void OnGameStart() {}
    // Has the advert bar open its page.
    virtual void OpenAdvertPage() {}
    // A looker-on joined; the application's entry of the record.
    virtual void OnLookerOnAdded(PlayerRecord&) {}
    // Draws the detail card for the record (the card stays where it is).
    virtual void ShowGameDetailCard(const PlayerRecord&) {}
    // Places the detail card of the user beside the client point.
    virtual void PlacePlayerDetailAt(int32_t, int32_t, int32_t) {}
    // The match's quit board; its OK leaves.
    virtual void ShowSureQuitBoard() {}
    // The forced-exit request dialog.
    virtual void OfferForcedExit() {}
    // Leaves for good (the leave request, the hall's report, the end of the
    // communication thread), then closes the main window; a refusal shows its text.
    virtual void Quit();
    // The window's size when it is not fitted to the work area.
    virtual int GetNormalWidth() { return normalWidth_; }
    virtual int GetNormalHeight() { return normalHeight_; }
    // Whether the window covers the work area.
    virtual bool IsFitted() { return fitted_; }

    // The user whose detail card is shown; -1 when none.
    int GetDetailCardUserId() const { return detailCardUserId_; }

protected:
    int detailCardUserId_ = -1;
    int normalWidth_ = 0;
    int normalHeight_ = 0;
    bool fitted_ = true;
};

// The root frame object's character picture name; "" without a frame object.
std::string GetCharacterImageName(int characterId, int sizeKind);
