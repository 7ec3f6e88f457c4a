/*
 * Builds the table scene and wires its buttons to messages addressed to the board. OnCreate fixes
 * the order: the name, then clock, background, input sink, plates, cards and buttons, and after
 * them the ticket pictures, which take their depth from the exchange button. Buttons, cards and
 * pictures start hidden, the background excepted, so later code decides what shows. A child that
 * cannot be added is left null, and code using it has to test for that. Sort and sound settings
 * live in the application object, which may be absent.
 */
#include "game/VamuTableBoard.h"

#include "engine/objects/PictureObject.h"
#include "engine/sound/MusicModule.h"
#include "engine/widgets/ImageButton.h"
#include "engine/widgets/NumberText.h"
#include "engine/widgets/ToolTip.h"
#include "engine/objects/InputModule.h"
#include "game/CVamuApp.h"
#include "game/ScreenshotShare.h"
#include "game/VamuCardSprite.h"
#include "game/VamuPlayerBoard.h"
#include "rules/CVamuRules.h"

namespace {

constexpr int kToolTipWidth = 120;
constexpr int kMusicRepeats = 10000;
constexpr const char* kMusic = "default";

// One row of the button table.
struct ButtonSpec {
    // A member pointer lets one loop in CreateButtons fill a different field for each row.
    ImageButton* CardTableBoard::*field;
    const char* image;
    // Null for a button without a tool tip.
    const char* toolTip;
    uint32_t message;
    uintptr_t userData;
    uint32_t pictureFlags;
};

// A further button needs only its field and a row here; rows are created in this order.
const ButtonSpec kButtons[] = {
    {&CardTableBoard::startButton, "btn_StartGame", nullptr, MSG_BOARD_START_GAME, 1, 0},
    {&CardTableBoard::throwButton, "btnThrow", nullptr, CMD_THROW, 1, OBJ_FLAG_PIXEL_HIT},
    {&CardTableBoard::passButton, "btnPass", nullptr, CMD_PASS, 1, OBJ_FLAG_PIXEL_HIT},
    {&CardTableBoard::hintButton, "btnRemaind", nullptr, CMD_HINT, 1, OBJ_FLAG_PIXEL_HIT},
    {&CardTableBoard::singlesButton, "btn_Sort1", "单张", CMD_SINGLES, 1, OBJ_FLAG_PIXEL_HIT},
    {&CardTableBoard::pairsButton, "btn_Sort2", "对子", CMD_PAIRS, 1, OBJ_FLAG_PIXEL_HIT},
    {&CardTableBoard::fiveTenKingButton, "btn_5TK", "510K", CMD_FIVE_TEN_KING, 1, OBJ_FLAG_PIXEL_HIT},
    {&CardTableBoard::bombsButton, "btn_SortBomb", "炸弹", CMD_BOMBS, 1, OBJ_FLAG_PIXEL_HIT},
    {&CardTableBoard::sizeSortButton, "btn_SortBig", "大小排序", CMD_SIZE_SORT, 1, OBJ_FLAG_PIXEL_HIT},
    {&CardTableBoard::countSortButton, "btn_SortType", "张数排序", CMD_COUNT_SORT, 1, OBJ_FLAG_PIXEL_HIT},
    {&CardTableBoard::autoPlayButton, "btn_AutoPlay", nullptr, CMD_AUTO_PLAY, 1, OBJ_FLAG_PIXEL_HIT},
    {&CardTableBoard::askCardViewButton, "btn_AskCardView", nullptr, CMD_ASK_CARD_VIEW, 0, OBJ_FLAG_PIXEL_HIT},
    {&CardTableBoard::groupButton, "理牌", "将选中的牌放到左边", MSG_BOARD_GROUP, 1, OBJ_FLAG_PIXEL_HIT},
    {&CardTableBoard::ungroupButton, "恢复", "恢复已理牌位置", MSG_BOARD_UNGROUP, 0, OBJ_FLAG_PIXEL_HIT},
    {&CardTableBoard::voiceButton, "语音", nullptr, MSG_BOARD_VOICE, 1, OBJ_FLAG_PIXEL_HIT},
    {&CardTableBoard::pointsButton, "btn_KanFen", nullptr, MSG_BOARD_POINTS, 1, OBJ_FLAG_PIXEL_HIT},
    {&CardTableBoard::signInButton, "Sign_签到按钮", nullptr, MSG_BOARD_SIGN_IN, 1, OBJ_FLAG_PIXEL_HIT},
    {&CardTableBoard::exchangeButton, "btn_ExchAct", nullptr, MSG_BOARD_EXCHANGE, 1, OBJ_FLAG_PIXEL_HIT},
    {&CardTableBoard::cardStyleButton, "btn_huanpai", nullptr, MSG_BOARD_CARD_STYLE, 1, OBJ_FLAG_PIXEL_HIT},
};

// Adds the object to the board; deletes it and answers null when that fails.
template <class T>
T* Adopt(EngineObject& board, T* object)
{
    // Success is read from the object itself. Once attached it stays with the board, so callers
    // keep the pointer but do not delete it.
    board.AddObject(object);
    if (!object->IsAttached()) {
        delete object;
        return nullptr;
    }
    return object;
}

// Accepts null so that callers can pass on the result of a failed creation unchecked.
void HideObject(EngineObject* object)
{
    if (object != nullptr)
        object->Hide();
}

}  // namespace

VamuTableBoard::VamuTableBoard()
{
    autoPlayTicks = 2;
    exchangeValue = -1;
    CVamuRules::BoardRules().SetLevelFace(1);
}

VamuTableBoard::~VamuTableBoard()
{
    if (CVamuApp* app = GetVamuApp())
        app->SortType = sortType;
}

CVamuApp* VamuTableBoard::GetVamuApplication()
{
    return GetVamuApp();
}

CVamuTableState* VamuTableBoard::GetTableState()
{
    CVamuApp* app = GetVamuApplication();
    // Points into the application's own state, so the caller must not delete it.
    return app != nullptr ? &app->TableState() : nullptr;
}

int VamuTableBoard::OnCreate()
{
    // Other code finds the board by this name, as VamuSystemBars::RouteText does.
    SetName(kMainGameName);
    CreateClock();
    CreateBackground();
    CreateInputSink();
    CreatePlayerBoards(4);
    CreateCardSprites();
    CreateButtons();
    CreateTicketPictures();
    OpenReplay();
    CVamuTableState* state = GetTableState();
    // A board created during a running deal keeps that deal's state; with no state or no deal it
    // starts empty.
    if (state == nullptr || state->IsDealRunning() == 0)
        ResetTable();
    if (InputModule* input = GetInputModule()) {
        handCursor = input->GetCursorHost().GetHandCursor();
        arrowCursor = input->GetCursorHost().GetArrowCursor();
    }
    sortType = 1;
    ApplySoundSettings();
    // The panel's result becomes the answer of the whole creation; the earlier builders report
    // nothing here.
    return CreateQrPanel();
}

// The digits are not hidden here, unlike the pictures of CreateBoardPicture; each caller does that
// itself.
NumberText* VamuTableBoard::CreateDigits(const char* image, uint32_t flags, double depth)
{
    NumberText* digits = Adopt(*this, new NumberText());
    if (digits == nullptr)
        return nullptr;
    digits->CreateDigits(image, flags);
    digits->SetDepth(depth);
    return digits;
}

PictureObject* VamuTableBoard::CreateBoardPicture(const char* image, double depth)
{
    ImageFrameInfo info{};
    GetImage(&info, image, 0);
    PictureObject* picture = CreatePicture(info);
    if (picture != nullptr) {
        picture->SetDepth(depth);
        picture->Hide();
    }
    return picture;
}

void VamuTableBoard::CreateClock()
{
    clockDigits = CreateDigits("digiti_Clock", 2, kDigitDepth);
    HideObject(clockDigits);
}

void VamuTableBoard::CreateBackground()
{
    background = CreateBoardPicture("bit_BkgPattern", -999990);
    if (background != nullptr)
        background->Show();
    // The two pens are never shown. They serve as fonts that others find by name, such as the
    // result box's DrawDigits, so the names must match there.
    if (NumberText* pen = CreateDigits("digit_Pen", 2, kDigitDepth)) {
        ImageFrameInfo plus{}, minus{};
        // Frames 10 and 11 become the signs, so that texts like "+5" and "-5" can be drawn.
        GetImage(&plus, "digit_Pen", 10);
        GetImage(&minus, "digit_Pen", 11);
        pen->AddGlyph("+", plus);
        pen->AddGlyph("-", minus);
        pen->SetName("DigitPen");
        pen->Hide();
    }
    if (NumberText* pen2 = CreateDigits("digit_Pen2", 2, kDigitDepth)) {
        pen2->SetName("DigitPen2");
        pen2->Hide();
    }
    passNotice = CreateBoardPicture("过牌提示", kButtonDepth);
    pointsDigits = CreateDigits("分数", 18, 1000);
    if (pointsDigits != nullptr) {
        ImageFrameInfo unit{};
        GetImage(&unit, "分数", 10);
        // The glyph is registered before the suffix uses it; a value of 5 then reads "5分".
        pointsDigits->AddGlyph("分", unit);
        pointsDigits->SetSuffix("分");
        pointsDigits->SetValue(0);
        pointsDigits->Hide();
    }
    CreateSettingsBoard();
    slogan = CreateBoardPicture("slogan", kButtonDepth);
    // 52000 puts the bomb pictures over the buttons at 10000 but under the result box at 60000.
    bombAnimationA = CreateBoardPicture("中炸", 52000);
    bombAnimationB = CreateBoardPicture("大炸", 52000);
    // One below the buttons' 10000, so the shine lies behind the sign-in button.
    signInShine = CreateBoardPicture("Sign_Shine", 9999);
}

void VamuTableBoard::CreateInputSink()
{
    EngineObject* sink = CreateObject();
    // Without a sink the global listeners are not registered either.
    if (sink == nullptr)
        return;
    SetInputSink(sink->GetId());
    // A right press sends two messages, this one and the general press; a left press sends only
    // the general one.
    AddGlobalListener(EV_RBUTTON_DOWN, EngineMessage(GetId(), MSG_BOARD_INPUT_RIGHT, 0, 0));
    AddGlobalListener(EV_RBUTTON_DOWN, EngineMessage(GetId(), MSG_BOARD_PRESS, 0, 0));
    AddGlobalListener(EV_LBUTTON_DOWN, EngineMessage(GetId(), MSG_BOARD_PRESS, 0, 0));
}

void VamuTableBoard::CreatePlayerBoards(int count)
{
    // Clamped to 1 up to kBoardPlates, which keeps the plate index within its array: 0 becomes 1.
    seatCount = count < 1 ? 1 : (count > kBoardPlates ? kBoardPlates : count);
    for (int seat = 0; seat < seatCount; ++seat) {
        const int view = SeatToView(seat);
        VamuPlayerBoard* plate = Adopt(*this, new VamuPlayerBoard(*this));
        // Plates are stored by view position, not by seat, which is how PlateOfSeat looks them up.
        // A failed plate is stored as null.
        playerBoards[static_cast<size_t>(view)] = plate;
        if (plate != nullptr)
            plate->Build(view);
    }
}

void VamuTableBoard::CreateCardSprites()
{
    const EngineRect area = GetArea();
    const int w = area.right - area.left;
    const int h = area.bottom - area.top;
    for (int i = 0; i < kBoardCards; ++i) {
        VamuCardSprite* card = Adopt(*this, new VamuCardSprite(*this));
        cards[static_cast<size_t>(i)] = card;
        HideObject(card);
    }
    // The point cards are held apart from the cards array, so loops over cards, such as the redraw
    // in VamuSystemBars, do not reach them.
    for (VamuCardSprite*& slot : pointCards) {
        slot = Adopt(*this, new VamuCardSprite(*this));
        if (slot == nullptr)
            continue;
        slot->SelectImageSize(w, h);
        slot->state = CARD_POINT;
        // The slot starts without a card: no id and not shown.
        slot->cardId = -1;
        slot->shown = 0;
        slot->Hide();
    }
    turnedCard = Adopt(*this, new VamuCardSprite(*this));
    if (turnedCard != nullptr) {
        turnedCard->SelectImageSize(w, h);
        turnedCard->Hide();
    }
}

// MoveDepth takes a step, not a target, hence the subtraction: a button created at depth 200 moves
// by 9800 to reach 10000.
ImageButton* VamuTableBoard::CreateButton(const char* name, uint32_t message, const char* toolTip,
                                          uintptr_t userData, uint32_t options, uint32_t pictureFlags)
{
    ImageButton* button = Adopt(*this, new ImageButton());
    if (button == nullptr)
        return nullptr;
    ImageFrameInfo image{};
    GetImage(&image, name, 0);
    // The user data travels as the click message's data.
    const EngineMessage click(GetId(), message, 0, userData);
    button->Create(image, &click, options, pictureFlags);
    button->SetSound(IMAGE_BUTTON_SOUND_ENTER, "SndTouchButton");
    button->SetSound(IMAGE_BUTTON_SOUND_PRESS, "SndHitButton");
    // The drawn depth is the picture's.
    button->MoveDepth(kButtonDepth - button->GetDepth());
    if (toolTip != nullptr)
        AttachToolTip(button, toolTip);
    return button;
}

void VamuTableBoard::AttachToolTip(ImageButton* button, const char* text)
{
    if (button == nullptr || text == nullptr)
        return;
    // The tip is a board object of its own; if it cannot be added, the button works on without
    // one.
    if (ToolTip* tip = Adopt(*this, new ToolTip()))
        tip->Attach(button, text, kToolTipWidth);
}

void VamuTableBoard::CreateButtons()
{
    for (const ButtonSpec& spec : kButtons) {
        ImageButton* button = CreateButton(spec.image, spec.message, spec.toolTip, spec.userData, 0, spec.pictureFlags);
        // Stored even when null, so the field holds either an attached button or null.
        this->*spec.field = button;
        HideObject(button);
    }
}

// Can be called again: pictures and digits that exist are kept, and only the gaps are filled.
void VamuTableBoard::CreateTicketPictures()
{
    // Ten below the exchange button, so with the button at 10000 the pictures lie at 9990. The
    // fallback gives the same depth when the button is absent.
    const double depth = exchangeButton != nullptr ? exchangeButton->GetDepth() - 10 : kButtonDepth - 10;
    static const char* const kTickets[3] = {"aniGetTickets01", "aniGetTickets02", "aniGetTickets03"};
    for (size_t i = 0; i < ticketAnimations.size(); ++i) {
        if (ticketAnimations[i] != nullptr)
            continue;
        ticketAnimations[i] = CreateBoardPicture(kTickets[i], depth);
        if (ticketAnimations[i] != nullptr)
            ticketAnimations[i]->BringToTop();
    }
    if (ticketDigits == nullptr) {
        // One above the pictures, 9991 in that example, so the number is drawn over them and still
        // under the button.
        const double digitsDepth = ticketAnimations[0] != nullptr ? ticketAnimations[0]->GetDepth() + 1 : depth + 1;
        ticketDigits = CreateDigits("digit_ticket", 2, digitsDepth);
        if (ticketDigits != nullptr) {
            ticketDigits->BringToTop();
            ticketDigits->Hide();
        }
    }
}

void VamuTableBoard::ApplySoundSettings()
{
    CVamuApp* app = GetVamuApplication();
    MusicModule* music = GetMusicModule();
    if (app == nullptr || music == nullptr)
        return;
    const bool effects = app->SoundEffect != 0;
    // The mute follows the effects setting alone; music is handled separately below.
    SetMute(effects ? 0 : 1);
    // Music that already plays is left alone, so applying the settings again does not restart it.
    if (app->Music != 0 && music->IsPlaying(0) == 0) {
        // With effects off the mute is lifted just for the music call and set again afterwards, so
        // both settings hold together. The branch that frees the music does the same.
        if (!effects)
            SetMute(0);
        PlaySound(kMusic, kMusicRepeats, nullptr);
        if (!effects)
            SetMute(1);
    } else if (app->Music == 0) {
        if (!effects)
            SetMute(0);
        FreeSound(kMusic);
        if (!effects)
            SetMute(1);
    }
}

int VamuTableBoard::IsPartner(int seat)
{
    // The range test comes first, so a seat outside 0 to 3 is nobody's partner. Own seat 3 gives
    // (3 + 2) % 4 = 1; the own seat itself answers 0.
    return seat >= 0 && seat < 4 && seat == (OwnSeat() + 2) % 4 ? 1 : 0;
}
