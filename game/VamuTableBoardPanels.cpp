/*
 * Opens the board's side panels and routes their messages. OnPanelMessage answers true for the
 * codes it knows, even when the panel concerned is missing, and false for the rest. Sharing runs
 * over several messages: ShareScreenshot hands the back buffer to share_ and starts a repeating
 * check message, and CheckShareAnswer polls share_ on each one until an answer arrives, then stops
 * the repeat and opens the share page. shareCheckEvent_ holds the repeat's id, with zero meaning
 * that no check is running.
 */
#include "game/VamuTableBoard.h"

#include "engine/objects/CanvasObject.h"
#include "game/CVamuApp.h"
#include "game/GameSetBoard.h"
#include "game/QrCodePanel.h"
#include "game/ScreenshotShare.h"
#include "game/ShareLinks.h"
#include "game/VamuCardSprite.h"

namespace {

// How often the board looks for the share upload's answer (milliseconds).
constexpr uint32_t kShareCheckInterval = 100;

}  // namespace

void VamuTableBoard::CreateSettingsBoard()
{
    CVamuApp* app = GetVamuApplication();
    if (app == nullptr || settingsBoard != nullptr)
        return;
    auto* board = new GameSetBoard(*app);
    AddObject(board);
    // A board that did not attach is freed here, and settingsBoard stays null so that a later call
    // can try again.
    if (!board->IsAttached()) {
        delete board;
        return;
    }
    // The card objects pick their image size (and style) again after OK.
    board->SetCardRedraw([this] {
        const EngineRect area = GetArea();
        for (int i = 0; i < kBoardCards; ++i)
            if (VamuCardSprite* card = cards[static_cast<size_t>(i)]) {
                card->SelectImageSize(area.right - area.left, area.bottom - area.top);
                card->Update();
            }
    });
    settingsBoard = board;
}

int VamuTableBoard::CreateQrPanel()
{
    CGameAppBase* app = GetApplication();
    if (app == nullptr)
        return 0;
    auto* panel = new QrCodePanel(*app);
    const int added = AddObject(panel);
    if (!panel->IsAttached())
        delete panel;
    return added;
}

bool VamuTableBoard::OnPanelMessage(EngineMessage& message)
{
    auto* settings = dynamic_cast<GameSetBoard*>(settingsBoard);
    switch (message.code) {
    case MSG_BOARD_SETTINGS:
        if (settings != nullptr)
            settings->ToggleShown();
        return true;
    case MSG_BOARD_CARD_STYLE:
        if (settings != nullptr)
            settings->SwitchCardStyle();
        return true;
    case MSG_BOARD_SHARE:
        ShareScreenshot();
        return true;
    case MSG_BOARD_SHARE_CHECK:
        CheckShareAnswer();
        return true;
    case MSG_BOARD_SIGN_IN_DAY: {
        const int32_t seat = OwnSeat();
        SendGameData(GAME_MSG_SIGN_IN_ANSWER, &seat, sizeof seat);
        return true;
    }
    case MSG_BOARD_SIGN_IN:
        if (signInPanel != nullptr) {
            if (signInPanel->IsShown())
                signInPanel->Hide();
            else
                signInPanel->Show();
            signInPanel->Invalidate();
        }
        return true;
    case MSG_BOARD_SIGN_IN_CLOSE:
        if (signInPanel != nullptr) {
            signInPanel->Hide();
            signInPanel->Invalidate();
        }
        return true;
    case MSG_BOARD_EXCHANGE:
        OpenExchange();
        return true;
    default:
        return false;
    }
}

void VamuTableBoard::ShareScreenshot()
{
    CGameAppBase* app = GetApplication();
    if (app == nullptr)
        return;
    // The share object is made at the first share and reused, so the share settings are read once
    // per board.
    if (!share_)
        share_ = std::make_unique<ScreenshotShare>(*app, ReadShareSettings());
    SendGameData(GAME_DATA_SHARE, nullptr, 0);
    const EngineRect area = GetArea();
    if (!share_->Share(ScreenshotShare::BackBuffer(*this), &area))
        return;
    // A second share while the first is still waiting keeps the running check instead of starting
    // another.
    if (shareCheckEvent_ == 0) {
        const EngineMessage check(GetId(), MSG_BOARD_SHARE_CHECK, 0, 0);
        shareCheckEvent_ = RepeatMessage(kShareCheckInterval, 0, &check);
    }
}

void VamuTableBoard::CheckShareAnswer()
{
    std::string answer;
    int status = 0;
    // Without an answer the event stays in place, and its next message asks again.
    if (!share_ || !share_->TakeAnswer(answer, status))
        return;
    if (shareCheckEvent_ != 0)
        CancelEvent(shareCheckEvent_);
    // Back to zero, or the next share would take the cancelled check for a running one and never
    // poll.
    shareCheckEvent_ = 0;
    shareText = answer;
    share_->OpenSharePage(ReadShareLinks(userInfoData.bytes, sizeof userInfoData.bytes), shareText);
}
