/*
 * Routes the board's messages and button commands to the methods that carry them out, and handles
 * requests to see another player's cards. A message goes first to the specialised handlers, then
 * through the switch, then to the card and command ranges, and last to the base view. A card view
 * request opens a box whose two prepared answers return as messages to the same board; the chosen
 * one is sent to the server and reported in the chat. Cards that are shown arrive as a list of
 * ids, which is laid onto the sprites of that seat's hand.
 */
#include "game/VamuTableBoard.h"

#include "engine/objects/CanvasObject.h"
#include "engine/objects/InputModule.h"
#include "engine/widgets/ImageButton.h"
#include "framework/app/NoticeText.h"
#include "framework/frame/LookOnRequestBox.h"
#include "framework/util/BoundedBytes.h"
#include "game/CVamuApp.h"
#include "game/VamuCardSprite.h"
#include "rules/CardList.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kCardViewAnswerColour = 0x2C5858;
constexpr double kRequestBoxDepth = 90000;

}  // namespace

std::string VamuTableBoard::Decimal(long value)
{
    // The longest 64-bit value takes 20 characters with its sign, so 24 bytes also hold the
    // terminator.
    char text[24];
    std::snprintf(text, sizeof text, "%ld", value);
    return text;
}

void VamuTableBoard::AddChatLine(const std::string& text)
{
    if (CGameAppBase* app = GetApplication())
        app->AddChatNotice(text);
}

// ---- the board's messages and commands ----

int VamuTableBoard::OnMessage(EngineMessage& message)
{
    // The handlers run from left to right and the first to return true ends the dispatch, so their
    // order decides who gets a code that two of them accept.
    if (OnResultMessage(message) || OnCallMessage(message) || OnVoiceMessage(message) || OnPanelMessage(message))
        return 0;
    switch (message.code) {
    case MSG_BOARD_APPLY_SOUND:
        ApplySoundSettings();
        return 0;
    case MSG_BOARD_PRESS: {
        // A press matters here just during auto play, where a click on the bare table takes
        // control back.
        if (!autoPlay)
            return 0;
        InputState state{};
        GetInputState(&state);
        const EngineRect area = GetArea();
        // The right and bottom edges lie outside: with left 0 and right 800, x 799 counts and 800
        // does not. An object under the pointer makes hovered nonzero, and the press then leaves
        // auto play on.
        const bool inside = state.x >= area.left && state.x < area.right && state.y >= area.top && state.y < area.bottom;
        if (state.hovered == 0 && inside)
            ToggleAutoPlay();
        return 0;
    }
    case MSG_BOARD_INPUT_RIGHT:
        DeselectAll();
        UpdateThrowButton();
        return 0;
    case MSG_BOARD_CARD_VIEW_ANSWER:
        // The param carries the asking player's id and data the answer, 1 or 0, as
        // OnCardViewRequest packed them.
        AnswerCardViewRequest(static_cast<int>(message.param), static_cast<int>(message.data));
        return 0;
    case MSG_BOARD_COMPOSITE_CLOSE:
        if (compositeChoice != nullptr)
            compositeChoice->Hide();
        return 0;
    case MSG_BOARD_COMPOSITE_CHOICE:
        // Other values of param are swallowed without a throw.
        if (message.param == 3 || message.param == 4)
            ThrowComposite(static_cast<int>(message.param));
        return 0;
    case MSG_BOARD_GROUP:
        GroupSelected();
        return 0;
    case MSG_BOARD_UNGROUP:
        Ungroup();
        return 0;
    case CMD_FIVE_TEN_KING:
        ToggleSelectKind(CMD_FIVE_TEN_KING);
        UpdateGroupButtons();
        return 0;
    case MSG_BOARD_TABLE_ARRANGED:
    case MSG_BOARD_REPLAY_REBUILT:
        OnTableArranged();
        return 0;
    case MSG_BOARD_START_GAME:
        StartGame();
        return 0;
    case MSG_BOARD_ENTER_GAME_OK:
        OnEnterGameOk();
        return 0;
    case MSG_BOARD_ENTER_LOOK_ON_OK:
        OnEnterLookOnOk();
        return 0;
    case MSG_BOARD_ENTER_GAME_RUNNING:
        OnEnterGameRunning();
        return 0;
    case MSG_BOARD_PLAYER_SEATED:
    case MSG_BOARD_PLAYER_LEFT:
    case MSG_BOARD_PLAYER_CHANGED:
        // data: the player's record.
        if (const auto* player = reinterpret_cast<const PlayerRecord*>(message.data)) {
            // The record is read through the pointer in data during this call, so the sender must
            // keep it alive until the handler returns. A zero pointer skips all three handlers,
            // yet the message still counts as handled.
            if (message.code == MSG_BOARD_PLAYER_SEATED)
                OnPlayerSeated(*player);
            else if (message.code == MSG_BOARD_PLAYER_LEFT)
                OnPlayerLeft(*player);
            else
                OnPlayerChanged(*player);
        }
        return 0;
    case MSG_BOARD_LOOKER_ON_ADDED:
        OnLookerOnAdded();
        return 0;
    case MSG_BOARD_TABLE_PLAYERS:
        OnTablePlayers();
        return 0;
    case MSG_BOARD_TABLE_DATA:
        OnTableData();
        return 0;
    case MSG_BOARD_MATCH_SEAT_DATA:
        OnMatchSeatData(nullptr, 0);
        return 0;
    case MSG_BOARD_STOP_CLOCK:
        StopClock();
        return 0;
    case MSG_BOARD_DEAL_ROUND:
        DealRound();
        return 0;
    case MSG_BOARD_CLOCK_TICK:
        OnClockTick();
        return 0;
    case MSG_BOARD_BEGIN_PLAY:
        BeginPlay();
        return 0;
    case MSG_BOARD_DEAL_FINISHED:
        OnDealFinished();
        return 0;
    case MSG_BOARD_CLOCK_WATCHDOG:
        ClockWatchdog();
        return 0;
    default:
        break;
    }
    // This test follows the switch, so a code with its own case never reaches it. The upper bound
    // is part of the range.
    if (message.code >= MSG_CARD_LEFT_DOWN && message.code <= 80000123) {
        OnCardEvent(message);
        return 0;
    }
    // Codes in this range return OnCommand's 1, unlike the 0 of the cases above.
    if (message.code >= CMD_THROW && message.code <= 80000147)
        return OnCommand(message.code);
    return GameViewBase::OnMessage(message);
}

int VamuTableBoard::OnCommand(uint32_t command)
{
    switch (command) {
    case CMD_THROW:
    case CMD_PASS:
    case CMD_HINT:
        // Playing, passing or asking for a hint by hand ends auto play first, so the player's own
        // command runs with it switched off.
        if (autoPlay)
            ToggleAutoPlay();
        if (command == CMD_THROW)
            Throw();
        else if (command == CMD_PASS)
            Pass();
        else
            Hint();
        break;
    case CMD_ASK_CARD_VIEW:
        AskToSeeCards();
        break;
    case MSG_BOARD_RESULT_CLOSE:
        CloseResult();
        break;
    case CMD_SINGLES:
        SelectSingles(command);
        // The group buttons are refreshed after the selection has changed, since the order matters
        // if they are to reflect the new one.
        UpdateGroupButtons();
        break;
    case CMD_PAIRS:
        SelectPairs(command);
        UpdateGroupButtons();
        break;
    case CMD_BOMBS:
        SelectBombs(command);
        UpdateGroupButtons();
        break;
    case CMD_SIZE_SORT:
        ToggleSizeSort();
        break;
    case CMD_COUNT_SORT:
        ToggleCountSort();
        break;
    case CMD_AUTO_PLAY:
        ToggleAutoPlay();
        break;
    default:
        break;
    }
    // A code without a case also returns 1.
    return 1;
}

// ---- seeing a partner's cards ----

void VamuTableBoard::AskToSeeCards()
{
    CVamuApp* app = GetVamuApplication();
    if (app == nullptr)
        return;
    // The request goes out first; the sound and the chat line are local feedback and do not wait
    // for a reply.
    app->Client().AskToSeeCards();
    PlaySound("SndHitButton", 1, nullptr);
    const std::string colour = Decimal(static_cast<long>(app->GetSkinColour(SKIN_PLAYER_VIEW_TEXT)));
    // The player's name is passed as Outside and the fixed pieces as Markup. Keep that split when
    // adding parts, so that a name is not treated as formatting.
    AddChatLine(ComposeNoticeLine({Markup(" <c="), Markup(colour), Markup(">请求"),
                                   Outside(app->GetSeatPlayerName(OwnSeat())), Markup("给我看牌\r\n")}));
}

void VamuTableBoard::OnCardViewRequest(const uint8_t* data, size_t length)
{
    CVamuApp* app = GetVamuApplication();
    // With requests rejected in the settings, the method ends here without a box or an answer.
    if (app == nullptr || app->RejectKanPaiAsk)
        return;
    const int32_t asker = BoundedBytes(data, length).I32(0);
    // An asker id of 0, or one that matches no known player, opens no box.
    const PlayerRecord* player = asker != 0 ? app->FindPlayer(asker) : nullptr;
    if (player == nullptr)
        return;
    auto* box = new LookOnRequestBox(*app);
    AddObject(box);
    // A box that could not be attached has no owner and is deleted here. An attached one is left
    // to the board.
    if (!box->IsAttached()) {
        delete box;
        return;
    }
    std::string name;
    // The name is read as a fixed field with its full size, so reading cannot run past it. The
    // limit of twice that size leaves room for characters that grow when escaped.
    AppendMarkupEscaped(name, std::string_view(player->name, sizeof player->name), sizeof player->name * 2);
    // Both answers are built in advance and differ just in data, 1 to allow and 0 to refuse.
    // Whichever the box sends comes back to OnMessage.
    const EngineMessage allow(GetId(), MSG_BOARD_CARD_VIEW_ANSWER, static_cast<uintptr_t>(asker), 1);
    const EngineMessage refuse(GetId(), MSG_BOARD_CARD_VIEW_ANSWER, static_cast<uintptr_t>(asker), 0);
    box->ShowRequest(name, nullptr, allow, refuse);
    box->SetDraggable(1);
    // MoveDepth is given a difference: a box at depth 100 is moved by 89900 to end at 90000.
    box->MoveDepth(kRequestBoxDepth - box->GetDepth());
    PlaySound("SndHi", 1, nullptr);
}

void VamuTableBoard::AnswerCardViewRequest(int userId, int allow)
{
    CVamuApp* app = GetVamuApplication();
    if (app == nullptr)
        return;
    app->Client().SetLookOnPermission(userId, allow);
    // The record copies the layout that OnCardViewAnswer reads, so the local answer produces the
    // same chat line as a received one. With four bytes per entry, the asker's id sits at byte 16
    // and the answer at byte 20; the last four entries stay zero.
    const int32_t record[10] = {app->GetUserId(), app->GetRoomId(), app->GetTableNo(), OwnSeat(), userId, allow};
    OnCardViewAnswer(reinterpret_cast<const uint8_t*>(record), sizeof record);
}

void VamuTableBoard::OnCardViewAnswer(const uint8_t* data, size_t length)
{
    CVamuApp* app = GetVamuApplication();
    if (app == nullptr)
        return;
    const BoundedBytes record(data, length);
    // Byte 0 holds the player who answered and byte 16 the one who wanted to look.
    const std::string answering = app->GetPlayerName(record.I32(0));
    const std::string looker = app->GetPlayerName(record.I32(16));
    AddChatLine(ComposeNoticeLine({Markup(" <c="), Markup(Decimal(kCardViewAnswerColour)), Markup(">"),
                                   Outside(answering), Markup(record.I32(20) ? "允许" : "禁止"), Outside(looker),
                                   Markup("看牌 \r\n")}));
}

void VamuTableBoard::OnShowCards(const uint8_t* data, size_t length)
{
    const BoundedBytes record(data, length);
    const int seat = record.I32(4);
    // The seat must fit both the fixed maximum and the number of seats at this table.
    if (seat < 0 || seat >= kSeats || seat >= seatCount)
        return;
    // The count never reaches past the hand or past the ids that arrived.
    const size_t present = length > 12 ? (length - 12) / 4 : 0;
    // The ids start at byte 12 and take four bytes each. A record of 32 bytes that claims 8 cards
    // therefore yields 5, and a negative claim counts as 0.
    const int count = static_cast<int>(std::min<size_t>({static_cast<size_t>(std::max(record.I32(8), 0)),
                                                         static_cast<size_t>(kHandSize), present}));
    std::vector<VamuCardSprite*> hand;
    for (VamuCardSprite* card : cards)
        if (card != nullptr && card->state == CARD_IN_HAND && card->owner == seat)
            hand.push_back(card);
    // The ids are matched to cards by order, so the hand is first sorted by position; cards
    // sharing a position keep their order in the cards list.
    std::stable_sort(hand.begin(), hand.end(),
                     [](VamuCardSprite* a, VamuCardSprite* b) { return a->position < b->position; });
    // The loop ends at the shorter of the two lists, and cards beyond it keep their id and face.
    for (int i = 0; i < count && static_cast<size_t>(i) < hand.size(); ++i) {
        const int id = record.I32(12 + 4 * static_cast<size_t>(i));
        // An id that fails the check is stored as -1, and the card is turned face up all the same.
        hand[static_cast<size_t>(i)]->cardId = IsValidCardId(id) ? id : -1;
        hand[static_cast<size_t>(i)]->faceUp = 1;
    }
    // The layout runs after the ids and faces have been set, so it works from the new values.
    RelayoutSeatCards(seat);
    // A looker-on who now sees the hand at the watched seat has no more need of the ask button.
    if (IsLookerOn() && seat == OwnSeat() && askCardViewButton != nullptr) {
        askCardViewButton->Hide();
        askCardViewButton->Invalidate();
    }
}
