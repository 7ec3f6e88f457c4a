/*
 * Keeps the state of a status bar on one thread and hands copies of it to the drawing side. Text,
 * visibility, skin and band steps change under lock_ and end in Changed(), which raises the serial
 * that Snapshot copies with the rest. Create supplies the timers; before it, ShowText still shows
 * a text, but the bands do not turn and no hide is scheduled. Sign answers take a separate path
 * through OnCopyData and do not touch the display.
 */
#include "framework/frame/CWaitBarDlg.h"

#include "engine/objects/AreaObject.h"
#include "framework/app/CGameCommThread.h"
#include "framework/app/HallCipher.h"
#include "framework/app/HallSettings.h"
#include "framework/app/HallSignRequests.h"
#include "framework/util/KvlPath.h"
#include "platform/Files.h"
#include "platform/ImageDecoder.h"
#include "platform/IniFile.h"

#include <algorithm>
#include <utility>

namespace {

// The picture's first frame, or null when the file is missing or does not decode.
std::shared_ptr<const WaitBarBackground> LoadBackground(const std::string& path, platform::ImageDecoder& decoder)
{
    std::string bytes;
    if (!platform::ReadWholeFile(platform::ResolvePath(path), bytes) || bytes.empty())
        return nullptr;
    platform::DecodedImage image;
    if (!decoder.Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), platform::ImageFormat::Bmp,
                        image) ||
        image.frames.empty() || image.width <= 0 || image.height <= 0)
        return nullptr;
    const platform::DecodedFrame& frame = image.frames.front();
    // One colour per pixel is required, so a 200 by 50 picture needs exactly 10000. The factors
    // are widened first to keep the product from overflowing int.
    if (frame.colours.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height))
        return nullptr;
    auto background = std::make_shared<WaitBarBackground>();
    background->width = image.width;
    background->height = image.height;
    background->pixels = frame.colours;
    return background;
}

}  // namespace

CWaitBarDlg::CWaitBarDlg()
{
    strip_.SetColors(kDefaultLitColor, kDefaultStripBaseColor);
}

CWaitBarDlg::~CWaitBarDlg() = default;

void CWaitBarDlg::SetSkinIniPath(std::string path)
{
    skinIniPath_ = std::move(path);
}

void CWaitBarDlg::SetSignRequests(HallSignRequests* requests)
{
    signRequests_ = requests;
}

void CWaitBarDlg::SetImageDecoder(platform::ImageDecoder* decoder)
{
    decoder_ = decoder;
}

void CWaitBarDlg::Create(CommThreadTimers& timers)
{
    timers_ = &timers;
    hideTimer_ = 0;
    LoadSkin();
}

void CWaitBarDlg::Destroy()
{
    if (timers_) {
        // Both timers are stopped while the pointer is still set; after it is cleared, later calls
        // skip their timer work.
        timers_->KillTimer(kHideTimerId);
        strip_.StopTimer(*timers_);
    }
    hideTimer_ = 0;
    timers_ = nullptr;
    std::lock_guard<std::mutex> guard(lock_);
    shown_ = false;
    // This drops only the bar's own reference, so a snapshot still being drawn keeps its picture
    // alive.
    background_.reset();
    Changed();
}

void CWaitBarDlg::LoadSkin()
{
    // File reading and decoding fill locals before the lock is taken, so a slow disk does not hold
    // up Snapshot. A reload without a usable picture replaces the old one with null.
    std::shared_ptr<const WaitBarBackground> background;
    uint32_t lit = kDefaultLitColor;
    uint32_t base = kDefaultStripBaseColor;
    if (!skinIniPath_.empty()) {
        const std::string name = platform::IniGetString(skinIniPath_, "BitmapResource", "CommDlgBK", "");
        if (!name.empty()) {
            std::string folder;
            // The picture's name is taken relative to the folder of the skin ini.
            ComposePath(skinIniPath_, kPathDrive | kPathDirectory, folder);
            background = LoadBackground(folder + name, decoder_ ? *decoder_ : platform::SystemImageDecoder());
        }
        lit = ParseRgbText(platform::IniGetString(skinIniPath_, "CommColors", "WaitBarfg", ""), kDefaultLitColor);
        base = ParseRgbText(platform::IniGetString(skinIniPath_, "CommColors", "WaitBarbg", ""),
                            kDefaultStripBaseColor);
    }
    std::lock_guard<std::mutex> guard(lock_);
    background_ = std::move(background);
    strip_.SetColors(lit, base);
    Changed();
}

void CWaitBarDlg::ShowText(const std::string& text, int seconds)
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        text_ = text;
        shown_ = true;
        Changed();
    }
    if (timers_ == nullptr)
        return;
    strip_.StartTimer(*timers_, kStripPeriodMs);
    if (seconds > 0) {
        // Computed in 64 bits and capped, as more than 4294967 seconds would not fit the timer's
        // 32-bit milliseconds.
        const uint64_t milliseconds = static_cast<uint64_t>(seconds) * 1000;
        timers_->SetTimer(kHideTimerId, static_cast<uint32_t>(std::min<uint64_t>(milliseconds, UINT32_MAX)));
        hideTimer_ = kHideTimerId;
    }
}

void CWaitBarDlg::Hide()
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        shown_ = false;
        Changed();
    }
    if (timers_)
        strip_.StopTimer(*timers_);
}

void CWaitBarDlg::OnTimer(uint32_t id)
{
    // Killing the timer makes it fire once, and the hideTimer_ test ignores a tick that arrives
    // after it was handled.
    if (id == kHideTimerId && hideTimer_ == kHideTimerId) {
        if (timers_)
            timers_->KillTimer(kHideTimerId);
        hideTimer_ = 0;
        Hide();
    } else if (id == kStripTimerId) {
        std::lock_guard<std::mutex> guard(lock_);
        strip_.OnTimer();
        Changed();
    }
}

void CWaitBarDlg::OnCopyData(const CopyDataRecord& record)
{
    if (record.number != kSignAnswerKind || signRequests_ == nullptr || record.data == nullptr)
        return;
    // Only whole cipher blocks that reach the token are read.
    if (record.length < kSignAnswerSize || record.length % 16 != 0)
        return;
    std::vector<uint8_t> plain(record.length);
    if (!DecryptHallRecord(record.length, plain.data(), static_cast<const uint8_t*>(record.data)))
        return;
    signRequests_->Answer(plain.data(), plain.size());
}

WaitBarState CWaitBarDlg::Snapshot() const
{
    // One lock covers the whole copy, so the serial belongs to exactly the values beside it. The
    // picture is shared, not copied, which keeps the lock short.
    std::lock_guard<std::mutex> guard(lock_);
    WaitBarState state;
    state.shown = shown_;
    state.text = text_;
    state.bands = strip_.GetBands();
    state.baseColor = strip_.GetBaseColor();
    state.background = background_;
    state.serial = serial_;
    return state;
}

void CWaitBarDlg::Changed()
{
    ++serial_;
}
