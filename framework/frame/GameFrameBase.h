#pragma once
// The frame object: the root engine object of the main window, which holds the frame
// skin, the table board ("MainGame") and the system-bar container ("SubSystem"), and
// shows the frame's boxes. Operations that the application and the notifications call
// are virtual; each does nothing until the frame's own code fills it.

#include "engine/core/EngineMessage.h"
#include "engine/objects/AreaObject.h"
#include "engine/resources/ImageRecord.h"
#include "framework/app/PlayerRecord.h"
#include "framework/frame/DetailCardContent.h"
#include "platform/WindowHost.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

class BitmapFontText;
class CanvasObject;
class EventQueueObject;
class GameMessageBox;
class GameNotifyBox;
class ImageButton;
class NumberText;
class PictureObject;
class RichTextBox;
class SplitterBar;
struct InputState;

// Sent to the table board once a replay's table is rebuilt.
constexpr uint32_t EV_REPLAY_TABLE_REBUILT = 80000003;

// Engine events the frame object answers (see OnMessage).
constexpr uint32_t EV_FRAME_MATCH_FADED = 80000006;
constexpr uint32_t EV_FRAME_FORCED_EXIT_OK = 80000008;
constexpr uint32_t EV_FRAME_FORCED_EXIT_CANCEL = 80000009;
constexpr uint32_t EV_FRAME_EXIT_ANSWER = 80000010;
constexpr uint32_t EV_FRAME_ELIMINATION_DELAY = 80000024;
constexpr uint32_t EV_FRAME_QUEUE_END_ANIMATION = 80000027;
constexpr uint32_t EV_FRAME_QUEUE_RESULT = 80000029;
constexpr uint32_t EV_FRAME_SIGN_UP = 80000039;
constexpr uint32_t EV_FRAME_GIVE_UP = 80000040;
constexpr uint32_t EV_FRAME_BUY_CHARACTER = 80000041;
constexpr uint32_t EV_FRAME_COUNTDOWN = 80000045;
constexpr uint32_t EV_FRAME_SHOW_DETAIL = 80000047;
constexpr uint32_t EV_FRAME_HIDE_DETAIL = 80000048;
constexpr uint32_t EV_FRAME_CARD_ENTER = 80000049;
constexpr uint32_t EV_FRAME_CURSOR_MOVED = 80000050;
constexpr uint32_t EV_FRAME_CARD_CLOSE = 80000051;
constexpr uint32_t EV_FRAME_OPEN_SETTINGS = 80000084;
constexpr uint32_t EV_FRAME_SETTINGS = 80000086;
constexpr uint32_t EV_FRAME_HELP = 80000087;
constexpr uint32_t EV_FRAME_SHOP = 80000088;
constexpr uint32_t EV_FRAME_CLOSE = 80000089;
constexpr uint32_t EV_FRAME_QUIT = 80000090;
constexpr uint32_t EV_FRAME_CLOSE_WINDOW = 80000091;
constexpr uint32_t EV_FRAME_FIT = 80000094;
constexpr uint32_t EV_FRAME_MINIMIZE = 80000095;
constexpr uint32_t EV_FRAME_DRAG = 80000096;
constexpr uint32_t EV_FRAME_BEGIN_DRAG = 80000097;
constexpr uint32_t EV_FRAME_END_DRAG = 80000098;
constexpr uint32_t EV_FRAME_AWARD = 80000099;
constexpr uint32_t EV_FRAME_EXCHANGE = 80000100;

// The top bar's fall-back height and the borders' fall-back widths.
constexpr int kFrameTopHeight = 25;
constexpr int kFrameSideWidth = 3;
constexpr int kFrameBottomHeight = 3;
constexpr int kFrameMargin = 4;
constexpr uint32_t kFrameFallbackColour = 0x4CB122;

class GameFrameBase : public AreaObject {
public:
    static constexpr const char* kName = "GameFrame";
    // The top-bar buttons, right to left.
    enum FrameButton { BUTTON_CLOSE, BUTTON_FIT, BUTTON_MINIMIZE, BUTTON_HELP, BUTTON_SETTINGS, BUTTON_SHOP,
                       BUTTON_COUNT };

    GameFrameBase();
    ~GameFrameBase() override = default;

    // ---- creation and skin ----
    int OnCreate() override;
    int OnMessage(EngineMessage& message) override;
    // Places the side bars, the table and the decoration for the screen size.
    int Layout() override;
    virtual void SetDefaultProperties();
    virtual void LoadPackages() {}
    virtual void CreateTableDecoration();
    virtual void CreateFrameTop();
    virtual void CreateFrameLeft();
    virtual void CreateFrameRight();
    virtual void CreateFrameBottom();
    virtual void CreateSplitterBackground();
    virtual void CreateFrameControls();
    virtual void CreateChildren() {}
    // Around a layout: the advert bar hides its page before (false) and shows it again
    // after (true) while its advert tab is showing.
    virtual void OnLayoutAdvertBar(bool) {}
    virtual void SetMainGame(AreaObject* view);
    virtual void SetSubSystem(AreaObject* container);
    AreaObject* GetMainGame() const { return mainGame_; }
    AreaObject* GetSubSystem() const { return subSystem_; }
    // 250 unless the widths follow the work area; then 282 from 1280 pixels on, else the
    // larger of 250 and two ninths of the width.
    virtual int GetSideBarWidth();
    void SetSideBarFullWidth(int width) { sideBarFullWidth_ = width; }
    void SetSideBarWidth(int width) { sideBarWidth_ = width; }
    int GetSideBarFullWidthValue() const { return sideBarFullWidth_; }
    int GetSideBarWidthValue() const { return sideBarWidth_; }
    // "Character%dType%d" registered from the character folder (character 0 when the
    // character's file is missing); "" when neither file exists.
    virtual std::string GetCharacterImageName(int characterId, int sizeKind);

    // ---- window controls ----
    // The close rules' game part applied by the frame: asks while a deal runs, else leaves.
    virtual void ConfirmQuit();
    // The shop's page of the character (nothing below 0).
    virtual void OpenShopLink(int characterId);
    virtual void ShowPlayerDetail(int32_t userId);
    // Fades the card out when it shows the user.
    virtual void HidePlayerDetail(int32_t userId);
    virtual void ToggleFit();
    virtual void Minimize();
    virtual void DragMove();
    virtual void BeginDrag(int32_t x, int32_t y);
    virtual void EndDrag();
    virtual void OpenSettings();
    virtual void OpenShop();
    // True when the main window has exactly the work area's size (also the sizing flag).
    virtual bool CheckFitted();
    // The detail card: the character shown, the card's object id, the cursor back on the
    // card or moved (both nothing while the card is locked), and its close.
    virtual int GetDetailCardCharacterId() { return detailCardCharacterId_; }
    virtual uint32_t GetDetailCardObjectId() { return detailCard_; }
    virtual void OnDetailCardEntered();
    virtual void OnDetailCardCursor(int32_t x, int32_t y);
    virtual void CloseDetailCard();
    // The forced-exit dialog answered: the frame forgets it.
    virtual void OnForcedExitClosed();
    EventQueueObject* GetEventQueue() const { return eventQueue_; }
    SplitterBar* GetSplitter() const { return splitter_; }
    ImageButton* GetFrameButton(FrameButton which) const { return buttons_[which]; }
    CanvasObject* GetFrameTop() const { return top_; }
    CanvasObject* GetFrameLeft() const { return left_; }
    CanvasObject* GetFrameRight() const { return right_; }
    CanvasObject* GetFrameBottom() const { return bottom_; }
    CanvasObject* GetTitleCanvas() const { return title_; }
    int GetNormalX() const { return normalX_; }
    int GetNormalY() const { return normalY_; }

    // Entering: the reply's data as the application received it.
    virtual void OnEnterGameOk(const uint8_t* data, size_t length);
    virtual void OnEnterLookOnOk(const uint8_t* data, size_t length);
    virtual void OnEnterGameRunning(const uint8_t* data, size_t length);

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
    virtual void RefreshPlayerDetail();
    // Asks the server for the shown user's detail (request 201230).
    virtual void RequestPlayerDetail();
    // Offline the user's record at the cursor; online the hall is asked for it.
    virtual void ShowUserDetail(int32_t userId, bool hideFirst);
    // Draws the match card for the record (the card stays where it is).
    virtual void ShowMatchDetailCard(const MatchDetailRecord& record);
    // Places the card at the right of the game area beside the user list; lock 1 keeps
    // it open while the cursor moves.
    virtual void PlacePlayerDetailByList(int32_t userId, int lock);
    // The looped auto-play picture in the game area's centre, or hidden.
    virtual void ShowAutoPlay(bool on);
    // The notification's data as received.
    virtual void OnNotify211241(const uint8_t* data, size_t length);
    // Seat events: the application's record of the seat, or the notification's data.
    virtual void OnTablePlayers(const uint8_t* data, size_t length);
    virtual void OnPlayerSeated(PlayerRecord& record);
    virtual void OnPlayerLeft(PlayerRecord& record);
    // The user's record is to be cleared.
    virtual void OnPlayerRemoved(PlayerRecord& record);
    // Another player asks to leave the running game.
    virtual void ShowExitRequestBox(const uint8_t* data, size_t length);
    virtual void OnTableData(const uint8_t* data, size_t length);
    // Seat changes: the notification's record or block.
    virtual void OnSeatValueChanged(const uint8_t* data, size_t length);
    virtual void OnSubSystemEvent104(const uint8_t* data, size_t length);
    virtual void OnSeatNamesChanged(const uint8_t* data, size_t length);

    // ---- what the frame window calls ----
    // The start data was taken: the start hooks of the board and the system bars, then
    // the room is entered.
    void OnGameStart() override;
    // Has the advert bar open its page.
    virtual void OpenAdvertPage() {}
    // A looker-on joined; the application's entry of the record.
    virtual void OnLookerOnAdded(PlayerRecord& record);
    // Draws the detail card for the record (the card stays where it is).
    virtual void ShowGameDetailCard(const PlayerRecord& player);
    // Places the detail card of the user beside the client point.
    virtual void PlacePlayerDetailAt(int32_t x, int32_t y, int32_t userId);
    // The match's quit board; its OK leaves.
    virtual void ShowSureQuitBoard();
    // The forced-exit request dialog.
    virtual void OfferForcedExit();
    // Leaves for good (the leave request, the hall's report, the end of the
    // communication thread), then closes the main window; a refusal shows its text.
    virtual void Quit();
    // The window's size when it is not fitted: 800 x 600 below a 1280-pixel work area,
    // else 1050 x 600.
    virtual int GetNormalWidth();
    virtual int GetNormalHeight();
    // Whether the window covers the work area.
    virtual bool IsFitted() { return fitted_ != 0; }

    // Slides the box up into the bottom-right corner above the other boxes; flashes the
    // main window when it is not in front.
    virtual void PopUpBox(EngineObject* box);

    // The user whose detail card is shown; -1 when none.
    int GetDetailCardUserId() const { return detailCardUserId_; }
    int GetDetailCardLock() const { return detailCardLock_; }
    // What the card shows, and the card, its buy button and the auto-play picture (null
    // before their first use).
    const DetailCardContent& GetDetailCardContent() const { return detailCardContent_; }
    CanvasObject* GetDetailCard();
    ImageButton* GetDetailCardBuyButton();
    EngineObject* GetAutoPlayPicture() { return Alive(autoPlay_); }
    // The match's quit board and the open forced-exit dialog; null when none.
    CanvasObject* GetSureQuitBoard();
    GameNotifyBox* GetForcedExitDialog();

    // ---- match screens (GameFrameBaseMatch*.cpp) ----
    // The match objects of a match room, made once.
    virtual void CreateMatchObjects();
    // Places the match objects in the game area.
    virtual void PlaceMatchObjects();
    // The screens of the enter-match replies; each does nothing outside a match room.
    virtual void OnMatchSeatData(const uint8_t* data, size_t length);
    virtual void OnMatchNoSignUp(const uint8_t* data, size_t length);
    virtual void OnMatchWashout(const uint8_t* data, size_t length);
    virtual void OnMatchEnd(const uint8_t* data, size_t length);
    virtual void OnMatchLate(const uint8_t* data, size_t length);
    virtual void OnMatchSystemCancel(const uint8_t* data, size_t length);
    virtual void OnMatchSelfCancel(const uint8_t* data, size_t length);
    virtual void OnMatchSignUpCheck(const uint8_t* data, size_t length);
    virtual void OnMatchRejected(const uint8_t* data, size_t length);
    virtual void OnMatchStarted(const uint8_t* data, size_t length);
    // Sign-up and withdrawal: the request, the button locked for five seconds.
    virtual void SignUp();
    virtual void GiveUp();
    virtual void OnSignUpOk();
    virtual void OnWithdrawn();
    // The countdown to the start on the match state's seconds, which it lowers.
    virtual void StartCountdown();
    virtual void TickCountdown();
    virtual void StopCountdown();
    // The match's notifications: the data as the dispatcher hands it.
    virtual void OnMatchBegins(const uint8_t* data, size_t length);
    virtual void OnEliminationRound(const uint8_t* data, size_t length);
    virtual void OnRestTables(const uint8_t* data, size_t length);
    virtual void OnMatchFinished(const uint8_t* data, size_t length);
    virtual void OnNotify211191(const uint8_t* data, size_t length);
    // The screens the event queue hands on: param is the queue's copy of the record.
    virtual void ShowMatchEndAnimation(uintptr_t param);
    virtual void ShowMatchResult(uintptr_t param);
    virtual void HideMatchResult();
    virtual void HideWaitingScreen();
    virtual void HideSignUpScreen();
    virtual void ShowMatchPicture(const char* name);
    virtual void HideMatchPicture();
    // Kind 1: the waiting picture shows the table arrangement, looped.
    virtual void ShowWaitAnimation(int kind);
    virtual void ShowMatchWelcome();
    // A notice board with the text in the colour (0x00BBGGRR) and size; nothing without
    // its picture.
    virtual void ShowNoticeBoard(const std::string& text, uint32_t colour, int size);
    // The match result's links, through the hall.
    virtual void OpenAwardLink();
    virtual void OpenExchangeLink();

    PictureObject* GetWaitingPicture() const { return waitingPicture_; }
    PictureObject* GetMatchPicture() const { return matchPicture_; }
    BitmapFontText* GetCountdownText() const { return countdownText_; }
    BitmapFontText* GetFeeText() const { return feeText_; }
    BitmapFontText* GetEliminationText() const { return eliminationText_; }
    BitmapFontText* GetRestTablesText() const { return restTablesText_; }
    ImageButton* GetSignUpButton() const { return signUpButton_; }
    ImageButton* GetGiveUpButton() const { return giveUpButton_; }
    CanvasObject* GetResultDialog() const { return resultDialog_; }
    CanvasObject* GetResultBackdrop() const { return resultBackdrop_; }
    RichTextBox* GetResultText() const { return resultText_; }
    NumberText* GetResultRank() const { return resultRank_; }
    ImageButton* GetResultLinkButton() const { return resultLink_; }
    ImageButton* GetResultCloseButton() const { return resultClose_; }
    CanvasObject* GetNoticeBoard() const { return noticeBoard_; }
    const std::array<uint8_t, 172>& GetMatchResultRecord() const { return matchResult_; }
    uint64_t GetStartGroup() const { return startGroup_; }
    int GetCloseDelay() const { return closeDelay_; }

protected:
    // The work area of the desktop (the screen without its panels).
    platform::WindowRect WorkArea() const;
    // The frame piece canvas of the image, made once; the fall-back size without it.
    CanvasObject* MakePiece(CanvasObject*& piece, const char* image, int width, int height);
    ImageFrameInfo Image(const char* name, int frame = 0);
    // The table decoration's parts: "TablePatten" tiled over the whole back buffer (none
    // without a pattern), the four table corners in the area's corners, and the frame
    // pieces with the splitter that end every decoration.
    void TileTablePattern();
    void DrawTableCorners(const EngineRect& area);
    void DrawFramePieces();
    // Raises the box counter (property 50012) and answers it.
    int NextBoxNumber();
    GameMessageBox* OpenBox(const std::string& text, const EngineMessage& okEvent, const EngineMessage& cancelEvent,
                            int seconds, uint32_t flags, const std::string& icon, const char* okPicture,
                            const char* cancelPicture, const std::string& linkText, int linkKind);
    // The event to "MainGame", then to "SubSystem" (each when present).
    void SendToChildren(uint32_t code, uintptr_t param);
    // Collapses the splitter when the width is 800 pixels or less.
    void CollapseForNarrow(int width);

    // ---- leaving, the detail card and the auto-play marker ----
    // The object of the id when it still exists (the boxes and boards remove themselves).
    EngineObject* Alive(uint32_t id);
    uint32_t sureQuitBoard_ = 0;
    uint32_t forcedExitDialog_ = 0;
    // The detail card, made on first use, and what it shows.
    CanvasObject* DetailCard(bool match);
    void DrawDetailCardContent(const DetailCardContent& content, int32_t userId, int32_t characterId);
    void ShowDetailCardAt(double x, double y);
    uint32_t detailCard_ = 0;
    uint32_t buyButton_ = 0;
    int detailCardCharacterId_ = -1;
    int detailCardLock_ = 0;
    DetailCardContent detailCardContent_;
    uint32_t autoPlay_ = 0;
    int detailCardUserId_ = -1;
    EventQueueObject* eventQueue_ = nullptr;
    int fitted_ = 1;
    int normalX_ = 100;
    int normalY_ = 100;
    int dragX_ = -1;
    int dragY_ = -1;
    int sideBarFullWidth_ = 0;
    int sideBarWidth_ = 0;
    AreaObject* mainGame_ = nullptr;
    AreaObject* subSystem_ = nullptr;
    CanvasObject* top_ = nullptr;
    CanvasObject* left_ = nullptr;
    CanvasObject* right_ = nullptr;
    CanvasObject* bottom_ = nullptr;
    CanvasObject* title_ = nullptr;
    int topHeight_ = kFrameTopHeight;
    int sideWidth_ = kFrameSideWidth;
    int bottomHeight_ = kFrameBottomHeight;
    std::array<ImageButton*, BUTTON_COUNT> buttons_{};
    SplitterBar* splitter_ = nullptr;
    int sizing_ = 1;

    // ---- match screens ----
    // The waiting picture shows a state picture, looped; with close the window closes
    // after the close delay.
    void ShowStatePicture(const char* name, bool close);
    // The sign-up button under the waiting picture with the fee text `gap` pixels right
    // of it.
    void ShowSignUpUnderPicture(int gap);
    void ShowFeeText(int gap);
    // Disables the button and enables it again 5000 ms later.
    void LockButton(ImageButton* button);
    ImageButton* MakeMatchButton(const char* image, uint32_t code);
    BitmapFontText* MakeGlyphText(const char* characters, const char* glyphImage);
    // Sets the glyph text's line, shows and redraws it.
    static void ShowGlyphText(BitmapFontText* text, const std::string& line);
    void MakeResultDialog();
    void PlaceResultButtons(int32_t awardId);
    void MakeNoticeBoard(const ImageFrameInfo& board);
    // The game area's centre x, top and height.
    struct MatchPlaces {
        double cx;
        double top;
        double height;
        EngineRect area;
    };
    MatchPlaces GetMatchPlaces() const;
    void PlaceGiveUpButton();

    PictureObject* waitingPicture_ = nullptr;
    BitmapFontText* countdownText_ = nullptr;
    ImageButton* signUpButton_ = nullptr;
    ImageButton* giveUpButton_ = nullptr;
    BitmapFontText* feeText_ = nullptr;
    BitmapFontText* eliminationText_ = nullptr;
    BitmapFontText* restTablesText_ = nullptr;
    PictureObject* matchPicture_ = nullptr;
    CanvasObject* resultDialog_ = nullptr;
    NumberText* resultRank_ = nullptr;
    RichTextBox* resultText_ = nullptr;
    ImageButton* resultClose_ = nullptr;
    ImageButton* resultLink_ = nullptr;
    CanvasObject* resultBackdrop_ = nullptr;
    CanvasObject* noticeBoard_ = nullptr;
    ImageButton* noticeOk_ = nullptr;
    uint64_t startGroup_ = 0;
    uint64_t countdownEvent_ = 0;
    int closeDelay_ = 15;
    std::array<uint8_t, 172> matchResult_{};
};

// The root frame object of the application; null without one.
GameFrameBase* GetFrameObject();
// The frame object's match event queue; null outside matches.
EventQueueObject* GetFrameEventQueue();
// The area of "MainGame" (or of the frame object without one); empty without a frame.
void GetGameArea(EngineRect& out);
// The area of "SubSystem" (or of the frame object without one).
void GetSideBarArea(EngineRect& out);
// The frame object's character image name; "" without a frame object.
std::string GetCharacterImageName(int characterId, int sizeKind);
