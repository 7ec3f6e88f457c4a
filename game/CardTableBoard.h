#pragma once
// The table board's card-game layer: the board's data and its whole operation table in
// slot order. An operation does nothing here until the game's board (VamuTableBoard)
// gives it its behaviour; the layer keeps the seat and view helpers, which the game
// uses as they stand.
//
// Seats and view positions: the own seat is shown at view 0 (bottom); view v shows seat
// (own + v) mod seatCount. Turn order runs from seat s to (s + seatCount - 1) mod
// seatCount; the partner of s is (s + 2) mod 4.

#include "framework/app/PlayerRecord.h"
#include "framework/frame/GameViewBase.h"
#include "platform/CursorHost.h"
#include "rules/CardCombo.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

class CGameAppBase;
class CanvasObject;
class ImageButton;
class NumberText;
class PictureObject;
class VamuCardSprite;
class VamuPlayerBoard;
class VoicePhraseBox;
struct CardPoint;
struct SeatBlock;

constexpr int kBoardCardSlots = 216;
constexpr int kBoardCards = 108;
constexpr int kBoardPointCards = 24;
constexpr int kBoardPlates = 8;

// The share links of the last share message.
struct ShareInfoRecord {
    uint8_t bytes[260];
};

class CardTableBoard : public GameViewBase {
public:
    CardTableBoard() = default;
    ~CardTableBoard() override = default;

    // ---- 1. table data ----
    // The game part of the table snapshot: [0] last-play seat, [1..68] the last play.
    virtual int32_t* GetGamePart() { return nullptr; }
    virtual SeatBlock* GetSeatBlock(int) { return nullptr; }
    virtual int GetCardCount() { return kBoardCards; }
    // The recording hook: a notification the dispatcher handled while the application
    // records and no replay file plays. Nothing without a replay board; in a match it
    // goes to RecordMatchRoomMessage, in any other room to RecordGameRoomMessage.
    virtual void OnNotifyRecord(int32_t id, const uint8_t* data, size_t length);
    // The replay board's recording rules of a game room, when the board writes that
    // room kind's format; a board of the other format records nothing.
    virtual void RecordGameRoomMessage(int32_t id, const uint8_t* data, size_t length);
    // The same for a match room.
    virtual void RecordMatchRoomMessage(int32_t id, const uint8_t* data, size_t length);
    virtual void ReservedHook() {}
    virtual CGameAppBase* GetApplication();

    // ---- 2. frame events ----
    virtual void OnMatchSeatData(const uint8_t*, size_t) {}
    virtual void OnEnterGameOk() {}
    virtual void OnEnterLookOnOk() {}
    virtual void OnEnterGameRunning() { OnEnterLookOnOk(); }
    // The seated or leaving player's record (seat at +144).
    virtual void OnPlayerSeated(const PlayerRecord&) {}
    virtual void OnPlayerLeft(const PlayerRecord&) {}
    virtual void OnLookerOnAdded() {}
    virtual void OnPlayerChanged(const PlayerRecord&) {}
    virtual void OnTablePlayers() {}
    virtual void OnTableData() {}

    // ---- 3. input ----
    virtual void OnCardEvent(EngineMessage&) {}
    // Always 1.
    virtual int OnCommand(uint32_t) { return 1; }
    virtual void OnAutoPassEvent() {}

    // ---- 4. builders ----
    virtual void CreatePlayerBoards(int) {}
    virtual void CreateCardSprites() {}
    virtual void CreateInputSink() {}
    virtual void CreateButtons() {}
    virtual void CreateClock() {}
    virtual void CreateBackground() {}
    virtual ImageButton* CreateButton(const char*, uint32_t, const char*, uintptr_t, uint32_t, uint32_t)
    {
        return nullptr;
    }
    virtual void AttachToolTip(ImageButton*, const char*) {}

    // ---- 5. play ----
    virtual void StartGame() {}
    virtual void Throw() {}
    virtual void Pass() {}
    virtual void Hint() {}
    virtual void HintFromLastPlay() {}
    virtual void SmartHint() {}
    virtual void OnClockTick() {}
    virtual void ToggleAutoPlay() {}
    virtual void SetAutoPlay(int) {}
    virtual void ApplySoundSettings() {}
    virtual void ToggleResultBox() {}
    virtual void AskToSeeCards() {}
    virtual void AnswerCardViewRequest(int, int) {}
    virtual void OnRoomCheck() {}

    // ---- 6. selection and sorting ----
    virtual void SelectSingles(uint32_t) {}
    virtual void SelectPairs(uint32_t) {}
    virtual void SelectThrees(uint32_t) {}
    virtual void SelectBombs(uint32_t) {}
    virtual void ToggleCountSort() {}
    virtual void ToggleGroupSort() {}
    virtual void ToggleSizeSort() {}

    // ---- 7. table notifications and flow (the notification's data as received) ----
    virtual void OnPlayerStarted(const uint8_t*, size_t) {}
    virtual void OnDealStart(const uint8_t*, size_t) {}
    virtual void OnPlayerOffline(const uint8_t*, size_t) {}
    virtual void OnCardViewAnswer(const uint8_t*, size_t) {}
    virtual void OnCardViewRequest(const uint8_t*, size_t) {}
    virtual void OnGameData(const uint8_t*, size_t) {}
    virtual void OnTableGameData(int32_t, const uint8_t*, size_t) {}
    virtual void OnGameGameData(int32_t, const uint8_t*, size_t) {}
    virtual void OnPlay(const uint8_t*, size_t) {}
    virtual void OnPass(const uint8_t*, size_t) {}
    virtual void OnShowCards(const uint8_t*, size_t) {}
    virtual void OnTurnChanged(const uint8_t*, size_t) {}
    virtual void OnPlayPhase(const uint8_t*, size_t) {}
    // A game message (code) with its data to the table; true when sent.
    virtual bool SendGameData(int32_t, const void*, size_t) { return false; }
    virtual void OnAutoPlayOn(int) {}
    virtual void OnAutoPlayOff(int) {}
    void ResetTable() override {}
    virtual void ShowStartButton() {}
    virtual void StartDealAnimation() {}
    virtual void DealRound() {}
    virtual void OnDealFinished() {}
    virtual void OnMatchNext() {}
    virtual void CloseResult() {}
    virtual void OnLookOnRefresh() {}
    virtual void OnMatchScreenShown() {}
    virtual void OnMatchScreenClosed() {}
    virtual void ShowWaiting() {}
    virtual void HideWaiting() {}
    virtual void LayoutWaiting() {}
    virtual void RefreshPlayerBoards() {}

    // ---- 8. hand, selection and display helpers ----
    virtual void PlayPlaySound(const CardCombo&, int) {}
    virtual void ShowPassLabel(int) {}
    virtual void RelayoutSeatCards(int) {}
    virtual void PlaceSeatMarker(int, int) {}
    virtual void SortSeatCards(int) {}
    virtual void ArrangeHand(int) {}
    virtual void ToggleDragMarked(int, int) {}
    virtual void DeselectAll() {}
    virtual void SelectLowestForLead() {}
    virtual void SelectSmallestWithCount(int) {}
    virtual void SelectSameFace(int) {}
    virtual void StartClock(int) {}
    virtual void StopClock() {}
    virtual void ShowSortButtons(int) {}
    virtual void OnTurn() {}
    virtual void HidePlayButtons() {}
    virtual void OnTurnTimeout() {}
    virtual void ShowBaseScore() {}
    virtual void ShowMatchInfo() {}
    virtual void AutoPlayStep() {}
    virtual void SelectCards(const int*, int) {}
    virtual void SelectByCount(int, uint32_t) {}
    virtual void HintFromScratch() {}
    virtual void HintOwnHand() {}
    virtual void ClearTrick(int) {}
    virtual void UnusedHelper() {}
    virtual void UpdateThrowButton() {}
    virtual void ShowPassNotice() {}
    virtual void FourDeckHintFirst() {}
    virtual void FourDeckHintNext() {}
    virtual void SetSeatCards(int, const int*, int) {}
    virtual void ThrowCards(const CardCombo&) {}
    // The table command request; true on an answer of 10.
    virtual bool SendTableCommand(int32_t, int32_t) { return false; }
    virtual VamuCardSprite* FindCardById(int) { return nullptr; }
    virtual VamuCardSprite* FindHandCard(int, int) { return nullptr; }
    virtual VamuCardSprite* FindHandCardAt(int, int) { return nullptr; }
    virtual int HasShownCards(int) { return 0; }
    virtual int CountCards(int) { return 0; }
    virtual int IsOwnSide(int) { return 0; }
    // Ids into `out` (room for `capacity`); their number.
    virtual int GetSelectedIds(int*, int) { return 0; }
    virtual int GetIdsWithFaceCount(int*, int, int) { return 0; }
    virtual int GetHandIds(int*, int) { return 0; }
    virtual int CountFaces(const int*, int, int*) { return 0; }
    virtual int CountDistinctFaces(const int*, int) { return 0; }
    virtual int PickPlayable(int*, int) { return 0; }
    virtual int CountSelected() { return 0; }
    virtual void SetPlayerBoardMetrics(int, int) {}
    virtual int ViewToSeat(int view);
    virtual int SeatToView(int seat);
    virtual int ViewOfPreviousSeat(int seat);
    virtual int ViewOfNextSeat(int seat);
    virtual int NextTurnSeat(int seat);
    virtual int NextSeat(int seat);
    virtual void LayoutStartButton() {}
    virtual int IsFigureShownAt(int) { return 0; }
    virtual void SetTurn(int, int) {}

    // The own seat (the application's, also for a looker-on); 0 without one.
    int OwnSeat();

    // ---- fields ----
    platform::CursorHandle handCursor{};
    platform::CursorHandle arrowCursor{};
    std::array<VamuCardSprite*, kBoardCardSlots> cards{};
    CanvasObject* baseScoreCanvas = nullptr;
    NumberText* baseScoreDigits = nullptr;
    PictureObject* background = nullptr;
    int seatCount = 0;
    std::array<VamuPlayerBoard*, kBoardPlates> playerBoards{};
    int dealRound = 0;
    int dragAnchor = -1;
    int selectedCount = 0;
    ImageButton* startButton = nullptr;
    int autoPlay = 0;
    ImageButton* passButton = nullptr;
    ImageButton* throwButton = nullptr;
    ImageButton* hintButton = nullptr;
    PictureObject* passNotice = nullptr;
    ImageButton* autoPlayButton = nullptr;
    ImageButton* askCardViewButton = nullptr;
    ImageButton* singlesButton = nullptr;
    ImageButton* pairsButton = nullptr;
    ImageButton* bombsButton = nullptr;
    ImageButton* sizeSortButton = nullptr;
    ImageButton* countSortButton = nullptr;
    uint32_t selectKind = 0;
    int sortType = 0;
    EngineObject* resultBox = nullptr;
    std::array<CanvasObject*, kBoardPlates> seatTexts{};
    CanvasObject* portraitCanvas = nullptr;
    uint64_t clockEvent = 0;
    NumberText* clockDigits = nullptr;
    int clockIdleTicks = 0;
    CardCombo currentHint{};
    CardCombo hintPattern{};
    PictureObject* waitPicture = nullptr;
    unsigned autoPlayTicks = 2;
    int autoPlayCounter = 0;
    ImageButton* groupButton = nullptr;
    ImageButton* ungroupButton = nullptr;
    ImageButton* fiveTenKingButton = nullptr;
    std::array<VamuCardSprite*, kBoardPointCards> pointCards{};
    ImageButton* pointsButton = nullptr;
    EngineObject* settingsBoard = nullptr;
    ShareInfoRecord userInfoData{};
    NumberText* pointsDigits = nullptr;
    CanvasObject* pointsFlyIn = nullptr;
    NumberText* playerScoreDigits = nullptr;
    int dealing = 0;
    uint64_t clockWatchdogEvent = 0;
    int missedTicks = 0;
    std::mutex clockLock;
    PictureObject* slogan = nullptr;
    int timeoutCount = 0;
    PictureObject* bombAnimationA = nullptr;
    PictureObject* bombAnimationB = nullptr;
    VoicePhraseBox* voicePopup = nullptr;
    ImageButton* voiceButton = nullptr;
    ImageButton* cardStyleButton = nullptr;
    int voiceLock = 0;
    VamuCardSprite* turnedCard = nullptr;
    CanvasObject* compositeChoice = nullptr;
    ImageButton* signInButton = nullptr;
    PictureObject* signInShine = nullptr;
    std::string shareText;
    int exchangeValue = -1;
    ImageButton* exchangeButton = nullptr;
    std::array<PictureObject*, 3> ticketAnimations{};
    NumberText* ticketDigits = nullptr;
};
