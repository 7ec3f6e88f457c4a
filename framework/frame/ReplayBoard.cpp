#include "framework/frame/ReplayBoard.h"

#include "engine/widgets/ImageButton.h"
#include "engine/widgets/ProgressSlider.h"
#include "framework/app/CGameAppBase.h"

ReplayBoard::ReplayBoard(CGameAppBase& app, ReplayFormat format)
    : app_(app), layout_(ReplayLayoutOf(format)), clock_(&platform::SystemClock()), localNow_(&platform::LocalNow)
{
}

ReplayBoard::~ReplayBoard() = default;

void ReplayBoard::SetClock(platform::Clock& clock, LocalTimeSource localNow)
{
    clock_ = &clock;
    localNow_ = localNow ? localNow : &platform::LocalNow;
}

int ReplayBoard::OnCreate()
{
    return 0;
}

int ReplayBoard::OnMessage(EngineMessage& message)
{
    return Widget::OnMessage(message);
}

void ReplayBoard::FinishRebuild()
{
    stepIndex_ = 0;
    currentTime_ = 0;
    SeekToStep(0);
}

void ReplayBoard::EnableButton(uint32_t code, bool enabled)
{
    ImageButton* buttons[] = {playButton_, nullptr, resetButton_, previousButton_, nextButton_, openButton_};
    if (code < REPLAY_EV_PLAY || code > REPLAY_EV_OPEN)
        return;
    if (ImageButton* button = buttons[code - REPLAY_EV_PLAY])
        button->SetEnabled(enabled ? 1 : 0);
}

void ReplayBoard::SetStepBackAllowed(int allowed)
{
    EnableButton(REPLAY_EV_PREVIOUS, allowed != 0);
    stepBackStop_ = allowed ? 0 : 1;
}

// ---- playback (the board's face and clock come with the player) ----

void ReplayBoard::TogglePlay() {}
void ReplayBoard::OnPreviousStep() {}
void ReplayBoard::OnNextStep() {}
bool ReplayBoard::LoadFile(const std::string&) { return false; }
void ReplayBoard::ShowOpenDialog() {}
void ReplayBoard::Reset() {}
void ReplayBoard::PlayTick() {}
void ReplayBoard::SeekToStep(int32_t) {}
void ReplayBoard::SeekReplay(uint32_t) {}
int64_t ReplayBoard::StepReplay() { return -1; }
void ReplayBoard::StepBack() {}
void ReplayBoard::UpdateButtons() {}
void ReplayBoard::DrawTimeText() {}
void ReplayBoard::ShowButtonTip(uint32_t) {}
void ReplayBoard::DispatchRecord(int32_t, const uint8_t*, size_t) {}
