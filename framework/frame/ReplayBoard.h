#pragma once
// The replay board of the table view. As a recorder it collects the notifications of one
// deal into a replay image and saves it as a replay file; as a player it loads a file and
// hands its records to the application's notification object, one at a time or on the
// engine's clock. ReplayBoardV1 and ReplayBoardV2 add the two file formats.

#include "engine/core/ByteBuffer.h"
#include "engine/objects/Widget.h"
#include "framework/frame/ReplayFile.h"
#include "platform/Clock.h"
#include "platform/FtpClient.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CanvasObject;
class CGameAppBase;
class FtpUploadJob;
class ImageButton;
class ProgressSlider;
namespace platform {
class FilePicker;
}

// The board's events.
constexpr uint32_t REPLAY_EV_PLAY = 80000001;
constexpr uint32_t REPLAY_EV_TICK = 80000002;
constexpr uint32_t REPLAY_EV_RESET = 80000003;
constexpr uint32_t REPLAY_EV_PREVIOUS = 80000004;
constexpr uint32_t REPLAY_EV_NEXT = 80000005;
constexpr uint32_t REPLAY_EV_OPEN = 80000006;
constexpr uint32_t REPLAY_EV_TIP = 80000007;       // parameter: the button's id
constexpr uint32_t REPLAY_EV_TIP_END = 80000008;

// Notification ids the recorder and the player know.
constexpr int32_t kReplayDealStart = 211040;
constexpr int32_t kReplayTablePlayers = 211028;
constexpr int32_t kReplayDealResult = 211080;
constexpr int32_t kReplayMatchTable = 211150;
constexpr int32_t kReplayTableSnapshot = 211160;
constexpr int32_t kReplayGameData = 229500;
constexpr int32_t kReplayPass = 223100;
constexpr int32_t kReplayPlay = 221170;

// The local calendar time the file's dates are stamped with.
using LocalTimeSource = platform::LocalTime (*)();

class ReplayBoard : public Widget {
public:
    static constexpr const char* kBoardImage = "Rep_bitBoard";
    static constexpr const char* kPlayImage = "Rep_btnPlay";
    static constexpr const char* kStopImage = "Rep_btnStop";
    static constexpr const char* kPreviousImage = "Rep_btnPreStep";
    static constexpr const char* kNextImage = "Rep_btnNextStep";
    static constexpr const char* kResetImage = "Rep_btnReset";
    static constexpr const char* kOpenImage = "Rep_btnOpenFile";
    static constexpr const char* kSliderImage = "Rep_Rrogressbar";
    static constexpr const char* kIconImage = "GameIcon";
    static constexpr uint32_t kBodyLinks = 0x1BC0EB;
    static constexpr int32_t kDefaultMaxStepDelay = 10000;
    static constexpr int kBoxSeconds = 10;
    static constexpr const char* kSettingsFile = "zabrik.ini";

    ReplayBoard(CGameAppBase& app, ReplayFormat format);
    ~ReplayBoard() override;

    int GetKind() override { return OBJECT_KIND_WIDGET; }
    int OnCreate() override;
    int OnMessage(EngineMessage& message) override;

    // ---- the board's operations, in slot order ----
    virtual void TogglePlay();
    virtual void OnPreviousStep();
    virtual void OnNextStep();
    // Reads the file (a program path) and loads it; false when it was not taken.
    virtual bool LoadFile(const std::string& path);
    virtual void ShowOpenDialog();
    virtual void Reset();
    virtual void PlayTick();
    virtual void SetMaxStepDelay(int32_t milliseconds) { maxStepDelay_ = milliseconds; }
    // A fresh header in an emptied buffer; what was recorded and not saved is dropped.
    virtual void StartRecording() = 0;
    // The table block, then the player block of each seat it counts.
    virtual void WriteTableBlock() = 0;
    virtual void WritePlayerBlock(int seat) = 0;
    virtual void RecordMessage(int32_t id, const uint8_t* data, size_t length);
    virtual void MarkRecord(const uint8_t* data, size_t length);
    // Ends the recording, stamps the header and, with `write`, writes the file; the
    // buffer is emptied in every case. Answers the path; `written` tells whether the file
    // was written whole.
    virtual std::string SaveReplay(int write, bool& written);
    // The whole file's bytes: 1 when the replay was taken, 0 when refused.
    virtual int LoadReplay(const uint8_t* data, size_t length);
    virtual void RebuildTable() = 0;
    virtual const uint8_t* GetReplayData() const { return buffer_.GetData(); }
    // Null when the image holds none.
    virtual const uint8_t* GetTableBlock();
    // Null when n is not below the block's seat count.
    virtual const uint8_t* GetPlayerBlock(int n);
    // Creates the folders and the two side files on the way.
    virtual std::string BuildReplayPath();
    // Null when no record is marked.
    virtual const uint8_t* GetMarkedRecord();
    virtual int32_t GetFirstRecordOffset();
    virtual void SeekToStep(int32_t step);
    virtual void SeekReplay(uint32_t milliseconds);
    // Dispatches the record at the cursor; the time of the next, or -1 when none is left.
    virtual int64_t StepReplay();
    virtual void StepBack();
    virtual uint32_t GetCurrentTime() { return currentTime_; }
    virtual void UpdateButtons();
    virtual void ReservedReplayHook(uint32_t) {}
    virtual void DrawTimeText();
    virtual void ShowButtonTip(uint32_t buttonId);
    virtual void DispatchRecord(int32_t id, const uint8_t* data, size_t length);
    virtual int IsRecording() { return recording_; }
    virtual void SetStepBackAllowed(int allowed);

    // ---- recording ----
    // The recording rules of the board's room kind for one notification the dispatcher
    // handled: what starts a recording, what is recorded and what saves it.
    virtual void RecordNotification(int32_t id, const uint8_t* data, size_t length) = 0;
    // Whether playback hands records of the id on: the ids this format's recorder writes.
    virtual bool IsReplayedId(int32_t id) const = 0;

    // ---- for the views and the tests ----
    ReplayFormat GetFormat() const { return layout_.format; }
    const ReplayLayout& GetLayout() const { return layout_; }
    int32_t GetSize() const { return buffer_.GetSize(); }
    int32_t GetStepIndex() const { return stepIndex_; }
    int32_t GetRecordCount() const;
    uint32_t GetLastRecordTime() const;
    int32_t GetMarkedOffset() const;
    int IsPlaying() const { return playing_; }
    int32_t GetMaxStepDelay() const { return maxStepDelay_; }
    // The clock of the record times and the local time of the dates (tests give fakes).
    void SetClock(platform::Clock& clock, LocalTimeSource localNow);
    void SetFilePicker(platform::FilePicker& picker) { picker_ = &picker; }
    // The client the uploads go through (the system's by default); it must outlive them.
    void SetFtpClient(platform::FtpClient& client) { uploadClient_.inner = &client; }
    // Waits for the uploads started so far.
    void JoinUploads();
    // The time text drawn last and its left edge in the body.
    const std::string& GetTimeText() const { return timeText_; }
    int GetTimeTextLeft() const { return timeTextLeft_; }
    ImageButton* GetButton(uint32_t code) const;
    ProgressSlider* GetSlider() const { return slider_; }
    CanvasObject* GetTipLabel() const { return tipLabel_; }

protected:
    int32_t HeaderI32(size_t offset) const;
    void SetHeaderI32(size_t offset, int32_t value);
    // The buffer holds at least a header.
    bool HasHeader() const { return static_cast<size_t>(buffer_.GetSize()) >= layout_.headerSize; }
    // Sets the recording flag and the start tick, empties the buffer and appends a fresh
    // header with the fields both formats share; the formats add their own.
    void BeginRecording();
    platform::LocalTime LocalNow() const { return localNow_(); }
    // The first part of the file's name: the match name in match mode, else the title.
    virtual std::string ReplayNamePrefix();
    // The end of both formats' rebuild: step index and time 0, the cursor at the first record.
    void FinishRebuild();
    bool StepBackStopped() const { return stepBackStop_ != 0; }
    // The button of the event code (REPLAY_EV_PLAY ... REPLAY_EV_OPEN).
    void EnableButton(uint32_t code, bool enabled);
    // The saved file to the replay upload server of the settings (none without a host).
    void StartUpload(const std::string& path);
    // The folder part of a saved file's path: up to its last backslash.
    static std::string FolderOf(const std::string& path);

    CGameAppBase& app_;
    const ReplayLayout& layout_;
    ByteBuffer buffer_;
    int32_t seatCount_ = 0;

private:
    // Sends the uploads to the port of the settings.
    struct PortFtpClient final : platform::FtpClient {
        bool PutFile(const platform::FtpPutRequest& request, std::string& error) override;
        platform::FtpClient* inner = nullptr;
        int port = 21;
    };

    ImageButton* MakeButton(const char* image, uint32_t code);
    void SetPlayImage(const char* image);
    void CancelTick();
    // Playing ends where it stands; the play button shows "Rep_btnPlay".
    void StopPlaying();
    // The time of the record at the read position.
    uint32_t RecordTimeAt(size_t at) const;
    void Rewind();
    int IsMuted();

    int32_t maxStepDelay_ = kDefaultMaxStepDelay;
    ImageButton* playButton_ = nullptr;
    ImageButton* previousButton_ = nullptr;
    ImageButton* nextButton_ = nullptr;
    ImageButton* resetButton_ = nullptr;
    ImageButton* openButton_ = nullptr;
    uint64_t tickEvent_ = 0;
    uint32_t playClock_ = 0;
    ProgressSlider* slider_ = nullptr;
    CanvasObject* tipLabel_ = nullptr;
    int32_t stepIndex_ = 0;
    uint32_t startTick_ = 0;
    uint32_t currentTime_ = 0;
    int playing_ = 0;
    int recording_ = 0;
    int stepBackStop_ = 0;
    platform::Clock* clock_;
    LocalTimeSource localNow_;
    platform::FilePicker* picker_;
    // The read position of playback in the image.
    size_t readAt_ = 0;
    // A handler threw: playback stops at that record.
    bool dispatchFailed_ = false;
    std::string timeText_;
    int timeTextLeft_ = 0;
    // Before the jobs: they are joined while the client still lives.
    PortFtpClient uploadClient_;
    std::vector<std::unique_ptr<FtpUploadJob>> uploads_;
};

// yyyymmdd and hhmmss of a local time, as the files store them.
int32_t ReplayDate(const platform::LocalTime& t);
int32_t ReplayTime(const platform::LocalTime& t);
// A text made fit for one component of a file name: single-byte '\', '/', ':', '*', '?',
// '"', '<', '>', '|' and control bytes become '_', two-byte characters stay whole, and
// leading dots go.
std::string ReplayFileNamePart(std::string_view text);
