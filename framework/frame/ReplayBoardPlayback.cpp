// The replay board as a player: loading, stepping, playing on the engine's clock and
// seeking. Every record position was checked by the loader; the reads stay bounded all
// the same.

#include "framework/frame/ReplayBoard.h"

#include "engine/core/EngineFiles.h"
#include "engine/sound/MusicModule.h"
#include "engine/widgets/ProgressSlider.h"
#include "framework/app/CGameAppBase.h"
#include "framework/app/CGameNotify.h"
#include "framework/frame/ReplayRecords.h"
#include "framework/util/BoundedBytes.h"
#include "framework/util/KvlLog.h"
#include "platform/FilePicker.h"

#include <algorithm>
#include <exception>

namespace {

constexpr const char* kNoPickerText = "无法打开文件选择窗口，请在文件管理器中双击录像文件播放。";

}  // namespace

// An unreadable file returns at once and leaves the current replay in place. A refused one has
// already emptied the buffer in LoadReplay, so the buttons are brought up to date.
bool ReplayBoard::LoadFile(const std::string& path)
{
    std::optional<std::string> data = ReadWholeFile(path);
    if (!data)
        return false;
    const bool taken = LoadReplay(reinterpret_cast<const uint8_t*>(data->data()), data->size()) != 0;
    // Frees the raw file before Reset starts replaying; LoadReplay has put its own image into
    // buffer_.
    data.reset();
    if (taken) {
        app_.SetReplayFile(1);
        Reset();
        if (slider_)
            slider_->SetDraggable(1);
    } else {
        UpdateButtons();
    }
    DrawTimeText();
    return taken;
}

void ReplayBoard::ShowOpenDialog()
{
    platform::FileOpenRequest request;
    request.startFolder = GetProgramFilePath("replays\\");
    request.pattern = "*.qvrep";
    request.filterName = "Rep file(*.qvrep)";
    request.initialName = "Replay Name";
    std::string path;
    switch (picker_->PickFileToOpen(request, path)) {
    case platform::FilePickResult::Chosen: LoadFile(path); break;
    case platform::FilePickResult::Cancelled: break;
    case platform::FilePickResult::NotAvailable:
        app_.ShowMessageBox(kNoPickerText, EngineMessage{}, EngineMessage{}, kBoxSeconds, 0, "");
        break;
    }
}

// A tickEvent_ of 0 means that no tick is waiting, which makes repeated calls harmless.
void ReplayBoard::CancelTick()
{
    if (tickEvent_ != 0)
        CancelEvent(tickEvent_);
    tickEvent_ = 0;
}

void ReplayBoard::StopPlaying()
{
    playing_ = 0;
    CancelTick();
    SetPlayImage(kPlayImage);
}

// Shows the replay from its start. RebuildTable ends by rewinding, so the step that follows
// replays the first record.
void ReplayBoard::Reset()
{
    StopPlaying();
    RebuildTable();
    playClock_ = static_cast<uint32_t>(StepReplay());
    UpdateButtons();
}

// Moves only the reading position; the table itself is not rebuilt. The seat count must already be
// right, because the first record lies behind the player blocks.
void ReplayBoard::Rewind()
{
    readAt_ = static_cast<size_t>(GetFirstRecordOffset());
    stepIndex_ = 0;
    currentTime_ = 0;
}

void ReplayBoard::FinishRebuild()
{
    Rewind();
    SeekToStep(0);
}

// Relies on the time being the first field of a record head.
uint32_t ReplayBoard::RecordTimeAt(size_t at) const
{
    return BoundedBytes(buffer_.GetData(), static_cast<size_t>(buffer_.GetSize())).U32(at);
}

// Unknown ids are skipped and playback goes on. An exception from the game is caught here and
// becomes dispatchFailed_, which StepReplay turns into a stop.
void ReplayBoard::DispatchRecord(int32_t id, const uint8_t* data, size_t length)
{
    if (!IsReplayedId(id)) {
        KvlLogWrite("replay: a record of notification %d was skipped", id);
        return;
    }
    CGameNotify* notify = app_.GetNotify();
    if (notify == nullptr)
        return;
    try {
        notify->DispatchNotification(id, data, length);
    } catch (const std::exception& e) {
        KvlLogWrite("replay: notification %d failed during playback (%s); playback stops", id, e.what());
        dispatchFailed_ = true;
    } catch (...) {
        KvlLogWrite("replay: notification %d failed during playback; playback stops", id);
        dispatchFailed_ = true;
    }
}

// Replays one record and returns the time of the next, or -1 at the end, on a record that does not
// fit, or after a failed dispatch. The 64-bit result leaves room for every 32-bit time beside -1.
int64_t ReplayBoard::StepReplay()
{
    const int32_t count = GetRecordCount();
    if (buffer_.GetSize() == 0 || stepIndex_ >= count)
        return -1;
    const BoundedBytes image(buffer_.GetData(), static_cast<size_t>(buffer_.GetSize()));
    const int32_t length = image.I32(readAt_ + offsetof(ReplayRecordHead, length));
    if (!image.Has(readAt_, sizeof(ReplayRecordHead)) || length < 0 ||
        !image.Has(readAt_ + sizeof(ReplayRecordHead), static_cast<size_t>(length)))
        return -1;
    const uint32_t time = image.U32(readAt_);
    const int32_t id = image.I32(readAt_ + offsetof(ReplayRecordHead, id));
    dispatchFailed_ = false;
    DispatchRecord(id, image.Data() + readAt_ + sizeof(ReplayRecordHead), static_cast<size_t>(length));
    currentTime_ = time;
    // The marked record is replayed right behind the deal start, outside the normal count of
    // steps.
    if (id == kReplayDealStart && !dispatchFailed_)
        if (const uint8_t* marked = GetMarkedRecord()) {
            const size_t at = static_cast<size_t>(marked - image.Data());
            const int32_t markedLength = image.I32(at + offsetof(ReplayRecordHead, length));
            if (markedLength >= 0 && image.Has(at + sizeof(ReplayRecordHead), static_cast<size_t>(markedLength)))
                DispatchRecord(image.I32(at + offsetof(ReplayRecordHead, id)), marked + sizeof(ReplayRecordHead),
                               static_cast<size_t>(markedLength));
        }
    // The position moves on even after a failure, so the next step does not run into the same
    // record again.
    readAt_ += sizeof(ReplayRecordHead) + static_cast<size_t>(length);
    const uint32_t last = GetLastRecordTime();
    // The test for 0 prevents a division by zero. Time 3000 of 12000 puts the slider at 0.25.
    if (last != 0 && slider_)
        slider_->SetValue(static_cast<double>(time) / static_cast<double>(last));
    ++stepIndex_;
    if (dispatchFailed_) {
        StopPlaying();
        return -1;
    }
    return stepIndex_ < count ? static_cast<int64_t>(RecordTimeAt(readAt_)) : -1;
}

void ReplayBoard::TogglePlay()
{
    if (playing_) {
        StopPlaying();
        return;
    }
    playing_ = 1;
    // Starts from the last replayed record, wherever stepping or seeking left it.
    playClock_ = currentTime_;
    SetPlayImage(kStopImage);
    PlayTick();
}

// With the clock at 500 and records at 500, 500 and 1700, the first two are replayed at once and a
// wait of up to 1200 follows.
void ReplayBoard::PlayTick()
{
    // Every record of one instant goes at once; then one wait up to the next record.
    for (;;) {
        const int64_t next = StepReplay();
        if (next < 0)
            return;
        const auto t = static_cast<uint32_t>(next);
        if (t <= playClock_) {
            playClock_ = t;
            continue;
        }
        // Keeps at most one tick waiting.
        CancelTick();
        // The difference cannot wrap, because t is greater than playClock_ here. A negative
        // maxStepDelay_ is raised to 0 first, as the cast would turn it into a huge limit.
        const uint32_t wait = std::min<uint32_t>(t - playClock_, static_cast<uint32_t>(std::max(maxStepDelay_, 0)));
        const EngineMessage tick(GetId(), REPLAY_EV_TICK, 0, 0);
        tickEvent_ = Delay(wait, &tick);
        // Takes the full record time even if the wait was cut short, so a shortened pause is not
        // added to the next one.
        playClock_ = t;
        return;
    }
}

// Records can only be replayed forwards, so going from step 5 to step 4 rewinds and replays the
// first four.
void ReplayBoard::SeekToStep(int32_t step)
{
    if (stepIndex_ > step)
        Rewind();
    while (stepIndex_ < step)
        if (StepReplay() < 0)
            break;
}

int ReplayBoard::IsMuted()
{
    MusicModule* music = GetMusicModule();
    return music ? music->IsMuted() : 0;
}

// Replays every record earlier than the target and stops before the first one at or after it. If
// the next record is already that late, or none is left, it starts over from the beginning.
void ReplayBoard::SeekReplay(uint32_t milliseconds)
{
    const int32_t count = GetRecordCount();
    if (stepIndex_ >= count || RecordTimeAt(readAt_) >= milliseconds)
        Rewind();
    // The records passed over would otherwise be heard in a burst. The earlier mute state is put
    // back afterwards.
    const int wasMuted = IsMuted();
    SetMute(1);
    while (stepIndex_ < count && RecordTimeAt(readAt_) < milliseconds)
        if (StepReplay() < 0)
            break;
    SetMute(wasMuted);
}

void ReplayBoard::StepBack()
{
    if (stepIndex_ <= 0)
        return;
    const int wasMuted = IsMuted();
    SetMute(1);
    SeekToStep(stepIndex_ - 1);
    SetMute(wasMuted);
}

void ReplayBoard::OnPreviousStep()
{
    // Stops playback through TogglePlay, which also cancels the waiting tick; otherwise that tick
    // would move the replay on again.
    if (playing_)
        TogglePlay();
    StepBack();
    UpdateButtons();
}

void ReplayBoard::OnNextStep()
{
    if (playing_)
        TogglePlay();
    StepReplay();
    UpdateButtons();
}
