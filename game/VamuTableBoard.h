#pragma once
// The game's table board, the scene object "MainGame" that shows and plays one table:
// the four player plates, the 108 card objects, the point cards and the turned card,
// the clock, the play, selection and sorting buttons and the start area. Built once by
// the frame object; the notifications and the frame drive it through its operations,
// its buttons and cards through engine messages.

#include "game/CardTableBoard.h"
#include "game/SignInRecord.h"
#include "game/TableCalls.h"
#include "rules/TableBits.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class CVamuApp;
class CVamuTableState;
class ScreenshotShare;

constexpr const char* kMainGameName = "MainGame";

// Board messages (click messages of the buttons and the board's own events).
constexpr uint32_t MSG_BOARD_START_GAME = 80000004;
constexpr uint32_t MSG_BOARD_INPUT_RIGHT = 80000120;
constexpr uint32_t MSG_BOARD_PRESS = 80000111;
constexpr uint32_t CMD_THROW = 80000126;
constexpr uint32_t CMD_PASS = 80000127;
constexpr uint32_t CMD_HINT = 80000128;
constexpr uint32_t CMD_ASK_CARD_VIEW = 80000129;
constexpr uint32_t CMD_SINGLES = 80000134;
constexpr uint32_t CMD_PAIRS = 80000135;
constexpr uint32_t CMD_SIZE_SORT = 80000137;
constexpr uint32_t CMD_BOMBS = 80000138;
constexpr uint32_t CMD_COUNT_SORT = 80000139;
constexpr uint32_t CMD_AUTO_PLAY = 80000141;
constexpr uint32_t MSG_BOARD_VOICE = 80000157;
constexpr uint32_t MSG_BOARD_VOICE_PHRASE = 80000158;  // parameter: the phrase's index
constexpr uint32_t MSG_BOARD_VOICE_DRAG = 80000163;
constexpr uint32_t MSG_BOARD_VOICE_CLOSE = 80000164;
constexpr uint32_t MSG_BOARD_VOICE_UNLOCK = 80000166;
constexpr uint32_t MSG_BOARD_POINTS = 80000167;
constexpr uint32_t MSG_BOARD_GROUP = 80000171;
constexpr uint32_t MSG_BOARD_UNGROUP = 80000172;
constexpr uint32_t CMD_FIVE_TEN_KING = 80000173;
constexpr uint32_t MSG_BOARD_SIGN_IN = 80000175;
constexpr uint32_t MSG_BOARD_EXCHANGE = 80000177;
constexpr uint32_t MSG_BOARD_CARD_STYLE = 80000178;
constexpr uint32_t MSG_BOARD_APPLY_SOUND = 80000085;
constexpr uint32_t MSG_BOARD_CARD_VIEW_ANSWER = 80000007;
constexpr uint32_t MSG_BOARD_RESULT_CLOSE = 80000132;
constexpr uint32_t MSG_BOARD_COMPOSITE_CLOSE = 80000159;
constexpr uint32_t MSG_BOARD_COMPOSITE_CHOICE = 80000160;
constexpr uint32_t MSG_BOARD_TABLE_ARRANGED = 80000002;
constexpr uint32_t MSG_BOARD_REPLAY_REBUILT = 80000003;
constexpr uint32_t MSG_BOARD_ENTER_GAME_OK = 80000011;
constexpr uint32_t MSG_BOARD_ENTER_LOOK_ON_OK = 80000012;
constexpr uint32_t MSG_BOARD_ENTER_GAME_RUNNING = 80000013;
constexpr uint32_t MSG_BOARD_PLAYER_SEATED = 80000014;
constexpr uint32_t MSG_BOARD_LOOKER_ON_ADDED = 80000015;
constexpr uint32_t MSG_BOARD_PLAYER_LEFT = 80000016;
constexpr uint32_t MSG_BOARD_PLAYER_CHANGED = 80000017;
constexpr uint32_t MSG_BOARD_TABLE_PLAYERS = 80000018;
constexpr uint32_t MSG_BOARD_TABLE_DATA = 80000020;
constexpr uint32_t MSG_BOARD_MATCH_SEAT_DATA = 80000030;
constexpr uint32_t MSG_BOARD_STOP_CLOCK = 80000053;
constexpr uint32_t MSG_BOARD_DEAL_ROUND = 80000107;
constexpr uint32_t MSG_BOARD_CLOCK_TICK = 80000108;
constexpr uint32_t MSG_BOARD_BEGIN_PLAY = 80000154;
constexpr uint32_t MSG_BOARD_DEAL_FINISHED = 80000155;
constexpr uint32_t MSG_BOARD_CLOCK_WATCHDOG = 80000161;

// Game messages of the data channel that the flow sends.
constexpr int32_t GAME_DATA_PLAYER_ONLINE = 19840325;
constexpr int32_t GAME_DATA_CLOCK_STOP = 19840327;
// Game messages of the data channel that the board receives.
constexpr int32_t GAME_DATA_PLAYER_BACK = 19840324;
constexpr int32_t GAME_DATA_AUTO_PLAY_ON = 19840329;
constexpr int32_t GAME_DATA_AUTO_PLAY_OFF = 19840330;
constexpr int32_t GAME_DATA_SHOW_CARDS = 19840337;

// Table status at the start of play: deal running, throw phase (rules/TableBits.h).
constexpr int32_t kStatusPlaying = 0x101;
// Timing of the deal and the clock (milliseconds).
constexpr uint32_t kDealRoundMs = 60;
constexpr uint32_t kDealPauseMs = 1000;
constexpr uint32_t kClockTickMs = 1000;

// ThrowCards' answer when the selection reads as no play.
constexpr int32_t kThrowUnreadable = 10100;
// Every play type of the game.
constexpr int kAllPlayTypes = 0x7fff;
constexpr int kCompositeType = 0x10;
constexpr uint32_t MSG_BOARD_SETTINGS = 80000084;
constexpr uint32_t MSG_BOARD_SHARE = 80000165;
// The board's own check for the share upload's answer.
constexpr uint32_t MSG_BOARD_SHARE_CHECK = 80000190;
constexpr uint32_t GAME_DATA_SHARE = 19840344;
constexpr uint32_t MSG_BOARD_SIGN_IN_DAY = 80000174;
constexpr uint32_t MSG_BOARD_SIGN_IN_CLOSE = 80000176;

// Engine int properties the board sets for the plates and the play buttons.
constexpr uint32_t PROPERTY_OWN_CARD_HEIGHT = 50019;
constexpr uint32_t PROPERTY_PLATE_HEIGHT = 50016;

// Depths.
constexpr double kButtonDepth = 10000;
constexpr double kDigitDepth = 10500;

class PointsFlight;
class VamuInfoBox;
class VamuResultBox;
struct PlayRecord;

class VamuTableBoard : public CardTableBoard {
public:
    VamuTableBoard();
    // The application's sort setting takes the current sort type.
    ~VamuTableBoard() override;

    int OnCreate() override;
    int OnMessage(EngineMessage& message) override;
    // The area was set: sizes, plates, hands, start area and every object's place.
    int Layout() override;

    // ---- builders ----
    void CreatePlayerBoards(int count) override;
    void CreateCardSprites() override;
    void CreateInputSink() override;
    void CreateButtons() override;
    void CreateClock() override;
    void CreateBackground() override;
    // An image button on the board with its sounds, depth 10000, user data and, with a
    // text, a tool tip of width 120. Null when the board is not attached.
    ImageButton* CreateButton(const char* name, uint32_t message, const char* toolTip, uintptr_t userData,
                              uint32_t options, uint32_t pictureFlags) override;
    void AttachToolTip(ImageButton* button, const char* text) override;

    void ApplySoundSettings() override;

    // ---- start area ----
    void ShowStartButton() override;
    void LayoutStartButton() override;
    int IsFigureShownAt(int view) override;
    void PlaceStartArea();
    // The play buttons by the turn (leading or answering).
    void PlacePlayButtons();

    // ---- hands ----
    void RelayoutSeatCards(int seat) override;
    void SortSeatCards(int seat) override;
    void ClearTrick(int seat) override;
    VamuCardSprite* FindCardById(int id) override;
    VamuCardSprite* FindHandCard(int seat, int id) override;
    VamuCardSprite* FindHandCardAt(int seat, int position) override;
    int GetSelectedIds(int* out, int capacity) override;
    int GetHandIds(int* out, int capacity) override;
    // Histogram of the ids' face values (16 entries); the number counted.
    int CountFaces(const int* ids, int n, int* histogram) override;
    // Own-hand card height of the size for (w, h) into 50019, the plate height into 50016.
    void SetPlayerBoardMetrics(int w, int h) override;

    // ---- selection, sorting, throw, pass and hints ----
    void OnCardEvent(EngineMessage& message) override;
    int OnCommand(uint32_t command) override;
    void DeselectAll() override;
    void SelectCards(const int* ids, int n) override;
    // Every own card whose face value the own hand holds exactly n times.
    void SelectByCount(int n, uint32_t command) override;
    void SelectSameFace(int face) override;
    void SelectSingles(uint32_t command) override;
    void SelectPairs(uint32_t command) override;
    void SelectBombs(uint32_t command) override;
    // Disjoint 5-10-K triples of the own hand, one-suit triples first; all selected.
    void SelectFiveTenKing();
    void GroupSelected();
    void Ungroup();
    void UpdateGroupButtons();
    void ArrangeHand(int type) override;
    int PickPlayable(int* ids, int n) override;
    void ShowSortButtons(int show) override;
    void ToggleSizeSort() override;
    void ToggleCountSort() override;
    void ToggleDragMarked(int, int) override;
    void UpdateThrowButton() override;
    void Throw() override;
    // The play request of the selection; kThrowUnreadable when it reads as no play, 0
    // when the composite choice opened instead.
    int32_t ThrowSelection(const int* ids, int n);
    void ThrowComposite(int choice);
    void Pass() override;
    void Hint() override;
    bool SmartHintFound();
    void SmartHint() override { SmartHintFound(); }
    void HintFromLastPlay() override;
    // The next candidate after `current` among the allowed types (see the hint ladder);
    // false when none is left. `outIds` gets the candidate's ids (room for 64).
    bool NextHint(const int* hand, int n, int* outIds, const CardCombo& current, CardCombo& out, int allowed);
    void HidePlayButtons() override;

    // ---- seeing a partner's cards ----
    void AskToSeeCards() override;
    void AnswerCardViewRequest(int userId, int allow) override;
    void OnCardViewRequest(const uint8_t* data, size_t length) override;
    void OnCardViewAnswer(const uint8_t* data, size_t length) override;
    void OnShowCards(const uint8_t* data, size_t length) override;

    // The last play (empty when none) and whether the own seat leads.
    CardCombo LastPlay();
    bool IsLeading();
    // The own hand's card objects (state 1, own seat, view 0) in card-object order.
    std::vector<VamuCardSprite*> OwnHand();
    bool IsLookerOn();
    // A chat notice line; `text` is the program's own markup.
    void AddChatLine(const std::string& text);

    // ---- game flow, turns and clocks ----
    void OnEnterGameOk() override;
    void OnEnterLookOnOk() override;
    void OnEnterGameRunning() override { OnEnterLookOnOk(); }
    void OnPlayerSeated(const PlayerRecord& player) override;
    void OnPlayerLeft(const PlayerRecord& player) override;
    void OnTablePlayers() override;
    void OnTableData() override;
    void OnTableArranged() override;
    void StartGame() override;
    void OnPlayerStarted(const uint8_t* data, size_t length) override;
    void OnDealStart(const uint8_t* data, size_t length) override;
    void ResetTable() override;
    void ResetTableDisplay();
    void RestoreTable();
    void StartDealAnimation() override;
    void DealRound() override;
    void OnDealFinished() override;
    void BeginPlay();
    void OnPlayPhase(const uint8_t* data, size_t length) override;
    void OnTurnChanged(const uint8_t* data, size_t length) override;
    void OnPlay(const uint8_t* data, size_t length) override;
    void OnPass(const uint8_t* data, size_t length) override;
    // A seat outside 0..3 changes nothing.
    void SetTurn(int seat, int seconds) override;
    void OnTurn() override;
    void ShowPassNotice() override;
    void StartClock(int) override;
    void StopClock() override;
    void OnClockTick() override;
    void ClockWatchdog();
    void StartClockWatchdog();
    void StopClockWatchdog();
    void OnTurnTimeout() override;
    void SelectLowestForLead() override;
    void LayoutDealtCards(int seat);
    void AutoPlayStep() override;
    void ToggleAutoPlay() override;
    void OnAutoPlayOn(int seat) override;
    void OnAutoPlayOff(int seat) override;
    void SetAutoPlay(int flag) override;
    void ShowWaiting() override;
    void HideWaiting() override;
    void LayoutWaiting() override;
    int IsOwnSide(int seat) override;
    bool SendGameData(int32_t code, const void* data, size_t length) override;
    // With a reply wanted, reply data are dispatched at once as a game data notification
    // and freed; the client's result (10100 on a local failure, else the reply code).
    int32_t SendGameData(int32_t code, const void* data, size_t length, bool wantReply);
    // A game data notification (head and data) routed by its sub-code; the data length
    // is clamped to the bytes behind the head.
    void OnGameData(const uint8_t* data, size_t length) override;
    // A seat outside 0..3 changes nothing.
    void OnTableGameData(int32_t subCode, const uint8_t* data, size_t length) override;
    void OnGameGameData(int32_t subCode, const uint8_t* data, size_t length) override;
    // Only for a seat whose plate shows offline: the line, the mark cleared, the clock.
    void OnPlayerBack(int seat);
    // A seated user: the line and the plate's offline mark; the own seat tells the server
    // it is online instead.
    void OnPlayerOffline(const uint8_t* data, size_t length) override;
    // The seat's plate bound to it (nothing for a seat outside the table).
    void BindPlate(int seat);
    // The clock's value (its digits).
    int ClockValue();
    // Rounds the running deal animation deals.
    int DealRounds() const { return dealRounds_; }

    // ---- 9. the game's operations ----
    virtual SeatBlock* GetSeatBlockOf(int seat) { return GetSeatBlock(seat); }
    virtual CVamuTableState* GetTableState();
    virtual int SeatToViewOf(int seat, int) { return SeatToView(seat); }
    // The end-of-deal display from the stored result (notification 211080).
    virtual void OnDealEnd(const uint8_t* data, size_t length);
    virtual int IsPartner(int seat);

    SeatBlock* GetSeatBlock(int seat) override;
    int32_t* GetGamePart() override;
    CVamuApp* GetVamuApplication();

    // ---- the service panels: settings board, QR code panel, screenshot share ----
    void CreateSettingsBoard();
    // The QR code panel "module_erweima"; the result of adding it.
    int CreateQrPanel();
    // The panels' messages (settings, card style, share); false for any other code.
    bool OnPanelMessage(EngineMessage& message);
    // The result box's share: game data, screenshot, upload; the page when it answers.
    void ShareScreenshot();
    void CheckShareAnswer();
    ScreenshotShare* GetShare() { return share_.get(); }

    // ---- sign-in panel and exchange notices ----
    // 19840343: the record kept; with +0 zero the button, panel and shine go away, else
    // the panel is drawn (keeping its visibility) and the shine loops while a day is open.
    void OnSignInPanelData(const uint8_t* data, size_t length);
    // 19840342, the answer to a claim: the same, then "snd_score.mp3".
    void OnSignInAnswer(const uint8_t* data, size_t length);
    void DrawSignInPanel();
    void CentreSignInPanel();
    // 400001: a positive activity id shows the exchange button.
    void OnExchangeActivity(const uint8_t* data, size_t length);
    // 400002 for the own user: the chat line and the tickets' animation.
    void OnTicketsWon(const uint8_t* data, size_t length);
    // The exchange button: the dialog on the activity's signed page, or the notice that
    // the activity is over; a press while the dialog shows closes it.
    void OpenExchange();
    // The QR code panel, or null.
    EngineObject* FindQrModule();

    CanvasObject* signInPanel = nullptr;
    std::array<ImageButton*, kSignInDays> signInDays{};
    ImageButton* signInClose = nullptr;
    NumberText* signInDigits2 = nullptr;
    NumberText* signInDigits3 = nullptr;
    SignInRecord signInRecord{};
    uint32_t exchangeDialog = 0;  // the dialog's object id; 0 for none

    // The plate at a view position, null outside 0..seatCount-1.
    VamuPlayerBoard* PlateAtView(int view);
    // The plate showing a seat.
    VamuPlayerBoard* PlateOfSeat(int seat) { return PlateAtView(SeatToView(seat)); }

    // ---- scores and results ----
    void OnMatchNext() override;
    void CloseResult() override;
    void ShowBaseScore() override;
    void ShowMatchInfo() override;
    // The information box, made on first use; null when it cannot be added.
    VamuInfoBox* InfoBox();
    void SetSeatCards(int seat, const int* ids, int n) override;
    // The play's point cards join the pending points; their sum.
    int CollectTrickPoints(const PlayRecord& play);
    void ShowTrickPoints();
    // The pending points go to the trick's winner, with their flight and the log.
    void AwardTrickPoints(int seat);
    void FlyPoints(int view, int points);
    void LayoutPointCards();
    void ShowPointCards();
    void HidePointCards();
    void ShowResultBox();
    void RefreshMatchScores();
    void RefreshOwnPlate();
    // The messages of the result box, the flight, the points button and the match
    // screens; true when the message was one of them.
    bool OnResultMessage(EngineMessage& message);

    VamuResultBox* GetResultBox() const { return resultBoxObject; }
    VamuInfoBox* infoBox = nullptr;
    PointsFlight* pointsFlight = nullptr;
    VamuResultBox* resultBoxObject = nullptr;

    // ---- captions, sounds and calls ----
    // The play's sound and call, as the table stood before it.
    void AnnouncePlay(const PlayRecord& play);
    void AnnouncePass(int seat);
    // The seat's voice of the call, now or as a one-shot timed action.
    void PlayVoice(int seat, const char* call, bool dialect, bool later);
    void ShowPassLabel(int seat) override;
    // The bomb animation (A for composites to one-suit bombs, B above) over a card.
    void PlayBombAnimation(bool big, VamuCardSprite* card);
    // The animation over the middle card of a play, by its type.
    void PlayBombFor(const CardCombo& play, VamuCardSprite* middle);
    // A play's finishing place: the hands laid out again, the badge and the call.
    void AnnounceFinish(int seat, int place);
    void OnVoiceCall(int seat, int index);
    void OnQuickCall(int seat, int index);
    void OnTableChat(const uint8_t* record, size_t length);
    void OnShareInfo(const uint8_t* record, size_t length);
    int RandomBelow(int n) { return tableCalls.RandomBelow(n); }
    // The bomb animations' end; true when the message was one of them.
    bool OnCallMessage(EngineMessage& message);

    TableCalls tableCalls{*this};

    // ---- voice phrases ----
    // The popup of the voiced phrases with its close button, once.
    void CreateVoicePopup();
    // Made and placed above the voice button on first use; shown with the keyboard
    // focus, or hidden.
    void ToggleVoicePopup();
    // The phrase of that index as the player's chat line, unless one went less than
    // 1.5 s ago.
    void SendVoicePhrase(uintptr_t index);
    // The voice button, a chosen phrase, the lock's end and the popup's drag and close;
    // false for any other code.
    bool OnVoiceMessage(EngineMessage& message);

    // ---- replays ----
    // The replay board when the application records or plays a replay file; with a
    // replay file from the command line, that file loaded.
    void OpenReplay();
    // The replay board at the centre of the board's area.
    void CentreReplayBoard();

    // ---- plates ----
    void PlaceSeatMarker(int seat, int count) override;
    void RefreshPlayerBoards() override;
    void OnNotify211430(const uint8_t* record, size_t length) override;
    // The plates of the leading side get their side mark.
    void MarkLeadSide();
    void SetSideMarkOfSeat(int seat, int flag);

private:
    // A number text on the board from a digit image, at a depth; null when it cannot
    // be added.
    NumberText* CreateDigits(const char* image, uint32_t flags, double depth);
    PictureObject* CreateBoardPicture(const char* image, double depth);
    void CreateTicketPictures();
    void PlaceObjects(const EngineRect& area);
    void ToggleSelectKind(uint32_t command);
    void OnCardDrag(VamuCardSprite* card);
    void OnCardEnter(VamuCardSprite* card);
    void OpenCompositeChoice();
    // A number as decimal text, for the markup's values.
    static std::string Decimal(long value);
    // Shown or hidden, and invalidated; nothing for null.
    static void ShowButton(ImageButton* button, bool show);
    void LayoutSeat(int seat, bool sortOthers);
    void ResetCards();
    void PlaceClock(int seat);
    int dealRounds_ = 0;
    int32_t SendPlayOf(const CardCombo& play);
    // The ids of the own selected cards in card-object order; their number.
    int SelectedInObjectOrder(int* ids, int capacity);
    // Selects exactly the ids (each once) among the own hand; true when any was selected.
    bool SelectIds(const int* ids, int n);
    void PlaySoundOnce(const char* name);
    // The candidate takes every card of each face it uses and all jokers or none, or
    // holds a 5, a 10 and a K.
    bool KeepsGroupsWhole(const CardCombo& candidate, const int* handFaces);
    void RelayoutQrPanel();

    std::unique_ptr<ScreenshotShare> share_;
    uint64_t shareCheckEvent_ = 0;
};
