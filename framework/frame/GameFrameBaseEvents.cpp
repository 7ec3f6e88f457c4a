// The frame object's engine events: its buttons, the top bar, the boxes' answers, the
// detail card's hover messages and the match screens' own events.
#include "framework/frame/GameFrameBase.h"

#include "engine/objects/InputModule.h"
#include "engine/widgets/RichTextBox.h"
#include "engine/widgets/EventQueueObject.h"
#include "framework/app/CGameAppBase.h"
#include "framework/app/CGameClient.h"
#include "framework/app/CTableStateSink.h"
#include "framework/frame/CGameFrameWnd.h"
#include "platform/Clock.h"
#include "platform/ThreadQueue.h"

#include <memory>

namespace {

// The input state a hover or button message carries; null without one.
const InputState* InputOf(const EngineMessage& message)
{
    // The data field is a plain integer reinterpreted as a pointer, with no check of its kind. Use
    // this only for codes whose sender puts an input state there: EV_FRAME_EXIT_ANSWER, for one,
    // carries 0 or 1 in the same field.
    return reinterpret_cast<const InputState*>(message.data);
}

// Posted to the window's queue instead of closing directly, so the current message handler can
// finish first.
void PostCloseToMainWindow()
{
    if (CGameAppBase* app = GetApp())
        platform::PostToQueue(app->GetMainWindow(), MSG_CLOSE_WINDOW, 0, 0);
}

}  // namespace

// Codes listed here return 1 even when the client is absent and nothing could be sent; other codes
// go on to AreaObject.
int GameFrameBase::OnMessage(EngineMessage& message)
{
    CGameAppBase* app = GetApp();
    CGameClient* client = app ? app->GetClient() : nullptr;
    switch (message.code) {
    case EV_FRAME_MATCH_FADED:
        if (client)
            client->SendMatchRequest201221();
        return 1;
    case EV_FRAME_FORCED_EXIT_OK: {
        // The dialog's copy of the typed reason: this handler owns and frees it.
        std::unique_ptr<MessageParamBlock> block(reinterpret_cast<MessageParamBlock*>(message.param));
        // A block of another type, or none at all, sends no request, but the dialog is still
        // marked closed below.
        const auto* reason = dynamic_cast<const TextParamBlock*>(block.get());
        if (client && reason) {
            client->SendForcedExitRequest(reason->text);
            if (CTableStateSink* state = app->GetTableState()) {
                // Counted and timed only once the request went to the client. The time comes from
                // the frame window's tick count, or from the system clock when the main window is
                // of another class.
                ++state->forcedExitRequests;
                auto* window = dynamic_cast<CGameFrameWnd*>(app->GetMainWnd());
                state->pendingRequestTick = window ? window->TickCount() : platform::SystemClock().TickCount();
            }
        }
        OnForcedExitClosed();
        return 1;
    }
    case EV_FRAME_FORCED_EXIT_CANCEL:
        OnForcedExitClosed();
        return 1;
    case EV_FRAME_EXIT_ANSWER:
        // ShowExitRequestBox packed these values: param is the requesting player's id, data is 1
        // or 0 for the answer.
        if (client)
            client->AnswerExitRequest(static_cast<int32_t>(message.param), static_cast<int32_t>(message.data));
        return 1;
    case EV_FRAME_ELIMINATION_DELAY:
        // The delay may run out after play has ended, in which case the request is dropped.
        if (client && app->IsPlaying()) {
            std::string text;
            client->SendRequest201161(text);
        }
        return 1;
    case EV_FRAME_QUEUE_END_ANIMATION:
        // The queue moves on before the animation is shown. The message's data is freed last,
        // because the show call still takes its param; the result case below keeps the same order.
        if (eventQueue_)
            eventQueue_->Next();
        ShowMatchEndAnimation(message.param);
        EventQueueObject::FreeData(message);
        return 1;
    case EV_FRAME_QUEUE_RESULT:
        if (eventQueue_)
            eventQueue_->Next();
        ShowMatchResult(message.param);
        EventQueueObject::FreeData(message);
        return 1;
    case EV_FRAME_SIGN_UP:
        SignUp();
        return 1;
    case EV_FRAME_GIVE_UP:
        GiveUp();
        return 1;
    case EV_FRAME_BUY_CHARACTER:
        // Uses the character recorded when the card was last drawn, as the button's message
        // carries none.
        OpenShopLink(GetDetailCardCharacterId());
        return 1;
    case EV_FRAME_COUNTDOWN:
        TickCountdown();
        return 1;
    case EV_FRAME_SHOW_DETAIL:
        ShowPlayerDetail(static_cast<int32_t>(message.param));
        return 1;
    // A cursor that went from the player onto the card itself must not dismiss it; on a match card
    // the card's own leave event takes over from there.
    case EV_FRAME_HIDE_DETAIL:
        // Without its input state the message says nothing.
        if (const InputState* input = InputOf(message); input && input->hovered != GetDetailCardObjectId())
            HidePlayerDetail(static_cast<int32_t>(message.param));
        return 1;
    case EV_FRAME_CARD_ENTER:
        OnDetailCardEntered();
        return 1;
    case EV_FRAME_CURSOR_MOVED:
        if (const InputState* input = InputOf(message))
            OnDetailCardCursor(input->x, input->y);
        return 1;
    case EV_FRAME_CARD_CLOSE:
        CloseDetailCard();
        return 1;
    case EV_FRAME_SETTINGS:
        OpenSettings();
        return 1;
    case EV_FRAME_HELP:
        return 1;
    case EV_FRAME_SHOP:
        OpenShop();
        return 1;
    // Both codes ask the main window to close. EV_FRAME_QUIT below calls Quit directly, which is
    // what OK on the quit board sends, so that confirmation does not pass through ConfirmQuit
    // again.
    case EV_FRAME_CLOSE:
    case EV_FRAME_CLOSE_WINDOW:
        PostCloseToMainWindow();
        return 1;
    case EV_FRAME_QUIT:
        Quit();
        return 1;
    case EV_FRAME_FIT:
        ToggleFit();
        return 1;
    case EV_FRAME_MINIMIZE:
        Minimize();
        return 1;
    case EV_FRAME_DRAG:
        DragMove();
        return 1;
    case EV_FRAME_BEGIN_DRAG:
        // A drag needs its starting point, so a message without input state starts none.
        if (const InputState* input = InputOf(message))
            BeginDrag(input->x, input->y);
        return 1;
    case EV_FRAME_END_DRAG:
        EndDrag();
        return 1;
    case EV_FRAME_AWARD:
        OpenAwardLink();
        return 1;
    case EV_FRAME_EXCHANGE:
        OpenExchangeLink();
        return 1;
    default:
        return AreaObject::OnMessage(message);
    }
}
