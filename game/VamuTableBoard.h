#pragma once
// The game's table board, the scene object "MainGame" that shows and plays one table:
// the four player plates, the 108 card objects, the point cards and the turned card,
// the clock, the play, selection and sorting buttons and the start area. Built once by
// the frame object; the notifications and the frame drive it through its operations,
// its buttons and cards through engine messages.

#include "game/CardTableBoard.h"

class CVamuApp;
class CVamuTableState;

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
constexpr uint32_t MSG_BOARD_POINTS = 80000167;
constexpr uint32_t MSG_BOARD_GROUP = 80000171;
constexpr uint32_t MSG_BOARD_UNGROUP = 80000172;
constexpr uint32_t CMD_FIVE_TEN_KING = 80000173;
constexpr uint32_t MSG_BOARD_SIGN_IN = 80000175;
constexpr uint32_t MSG_BOARD_EXCHANGE = 80000177;
constexpr uint32_t MSG_BOARD_CARD_STYLE = 80000178;
constexpr uint32_t MSG_BOARD_APPLY_SOUND = 80000085;

// Engine int properties the board sets for the plates and the play buttons.
constexpr uint32_t PROPERTY_OWN_CARD_HEIGHT = 50019;
constexpr uint32_t PROPERTY_PLATE_HEIGHT = 50016;

// Depths.
constexpr double kButtonDepth = 10000;
constexpr double kDigitDepth = 10500;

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

    // ---- 9. the game's operations ----
    virtual SeatBlock* GetSeatBlockOf(int seat) { return GetSeatBlock(seat); }
    virtual CVamuTableState* GetTableState();
    virtual int SeatToViewOf(int seat, int) { return SeatToView(seat); }
    virtual void OnDealEnd(const uint8_t*, size_t) {}
    virtual int IsPartner(int seat);

    SeatBlock* GetSeatBlock(int seat) override;
    int32_t* GetGamePart() override;
    CVamuApp* GetVamuApplication();

    // The plate at a view position, null outside 0..seatCount-1.
    VamuPlayerBoard* PlateAtView(int view);
    // The plate showing a seat.
    VamuPlayerBoard* PlateOfSeat(int seat) { return PlateAtView(SeatToView(seat)); }

private:
    // A number text on the board from a digit image, at a depth; null when it cannot
    // be added.
    NumberText* CreateDigits(const char* image, uint32_t flags, double depth);
    PictureObject* CreateBoardPicture(const char* image, double depth);
    void CreateTicketPictures();
    void PlaceObjects(const EngineRect& area);
    void RelayoutQrPanel();
};
