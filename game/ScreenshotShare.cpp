/*
 * Saves the game picture as a JPEG, uploads it on a worker thread and builds the address of the
 * share page. Share starts the first two steps; the upload's outcome arrives as a message on the
 * object's own queue, to be fetched with TakeAnswer or WaitAnswer and then passed to
 * OpenSharePage. One upload runs at a time, guarded by uploading_, and the worker uses this
 * object, so the destructor waits for it.
 */
#include "game/ScreenshotShare.h"

#include "engine/core/EngineFiles.h"
#include "engine/objects/ServiceObject.h"
#include "framework/app/CGameAppBase.h"
#include "framework/frame/ScreenCapture.h"
#include "framework/util/KvlLog.h"
#include "game/CImageUploader.h"
#include "game/WebHost.h"
#include "platform/TextCodec.h"
#include "platform/ThreadQueue.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

constexpr const char* kShareDescription = "本地最新最好玩最精彩的游戏在这里，大家还等什么？快来一起玩吧！";
constexpr const char* kSharePagePath = "/cgi-bin/qzshare/cgi_qzshare_onekey";

// The GBK text as UTF-8 with every byte but the unreserved ones percent-encoded.
std::string QueryValue(const std::string& gbk)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // The unsigned type keeps both hex indexes within 0 to 15 for bytes above 127. A space becomes
    // "%20" and the byte 0xE6 becomes "%E6".
    for (unsigned char c : platform::GbkToUtf8(gbk)) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// The message of an upload's answer on the share's own queue.
constexpr uint32_t kUploadAnswer = 1;

// Takes the queue's id rather than the object, and moves the answer into the message's payload.
void PostAnswer(uint32_t queue, int status, std::string answer)
{
    platform::PostToQueue(queue, kUploadAnswer, status, 0, platform::MakePayload(std::move(answer)));
}

bool ReadAnswer(platform::QueuedMessage& message, std::string& answer, int& status)
{
    // A message without a string payload reads as an empty answer. The constant true lets callers
    // chain this behind their take.
    const std::string* text = platform::PayloadValue<std::string>(message.payload.get());
    answer = text ? *text : std::string();
    status = static_cast<int>(message.param1);
    return true;
}

}  // namespace

ScreenshotShare::ScreenshotShare(CGameAppBase& app, ShareSettings settings, platform::HttpClient& http)
    : app_(app),
      settings_(std::move(settings)),
      http_(http),
      connectSeconds_(CImageUploader::kConnectSeconds),
      totalSeconds_(CImageUploader::kTimeLimitSeconds)
{
}

ScreenshotShare::~ScreenshotShare()
{
    // The thread still reads http_ and writes uploading_, so members must outlive it. This can
    // block for as long as the upload takes.
    WaitUploadDone();
}

void ScreenshotShare::WaitUploadDone()
{
    if (worker_.joinable())
        worker_.join();
}

std::string ScreenshotShare::ShareImagePath() const
{
    // One fixed name per game and user, so a later capture goes to the same file.
    return std::string(kShareFolder) + app_.GetGameName() + "_" + std::to_string(app_.GetUserId()) + ".jpg";
}

bool ScreenshotShare::CaptureGameArea(const ScreenPixels& screen, const EngineRect& area, const std::string& path,
                                      int quality)
{
    if (screen.pixels == nullptr || (screen.bitsPerPixel != 32 && screen.bitsPerPixel != 16))
        return false;
    // Clamps the area to the screen; one lying wholly outside ends with no width or height and is
    // refused.
    const int left = std::max(area.left, 0);
    const int top = std::max(area.top, 0);
    const int right = std::min(area.right, screen.width);
    const int bottom = std::min(area.bottom, screen.height);
    if (right - left <= 0 || bottom - top <= 0)
        return false;
    const size_t pixelBytes = screen.bitsPerPixel == 32 ? 4 : 2;
    size_t stride = static_cast<size_t>(screen.bytesPerRow);
    // Without a given row length it is worked out: 32-bit rows are width times 4, 16-bit rows are
    // rounded up to a multiple of 4, so 101 pixels take 202 bytes, padded to 204.
    if (screen.bytesPerRow <= 0)
        stride = pixelBytes == 4 ? static_cast<size_t>(screen.width) * 4
                                 : (static_cast<size_t>(screen.width) * 2 + 3) / 4 * 4;
    // The rectangle as a picture of its own that keeps the screen's row stride.
    ScreenPixels part = screen;
    // The part borrows the screen's pixels instead of copying them, so they must stay valid until
    // the JPEG is saved.
    part.width = right - left;
    part.height = bottom - top;
    part.bytesPerRow = static_cast<int>(stride);
    // Bottom-up memory begins with the lowest row: with height 600 and bottom 500, the part starts
    // at stored row 100. Top-down it starts at row top.
    const size_t firstRow = screen.bottomUp ? static_cast<size_t>(screen.height - bottom) : static_cast<size_t>(top);
    part.pixels = screen.pixels + firstRow * stride + static_cast<size_t>(left) * pixelBytes;
    return SaveScreenAsJpeg(path, quality, part) == 1;
}

bool ScreenshotShare::CaptureShareImage(const ScreenPixels& screen, const EngineRect* gameArea)
{
    if (!MakeDirectoryChain(kShareFolder, true))
        return false;
    const EngineRect whole{0, 0, screen.width, screen.height};
    // Only the client's own picture: the game area, else the whole back buffer.
    return CaptureGameArea(screen, gameArea ? *gameArea : whole, ShareImagePath(), kShareJpegQuality);
}

void ScreenshotShare::SetUploadTimeLimits(int connectSeconds, int totalSeconds)
{
    // The limits are copied into the worker when it starts, so a change affects the next upload,
    // not a running one.
    connectSeconds_ = connectSeconds;
    totalSeconds_ = totalSeconds;
}

bool ScreenshotShare::UploadShareImage(int gameId, int type)
{
    const uint32_t queue = answers_.Id();
    if (uploading_)
        return false;
    // A finished thread stays joinable until joined, and assigning over a joinable std::thread
    // would end the program.
    if (worker_.joinable())
        worker_.join();
    const std::optional<HostPort> target = ParseHostPort(settings_.imageHost);
    if (!target) {
        KvlLogWrite(settings_.imageHost.empty() ? "no image service host: the share image is not uploaded"
                                                : "the image service host is not usable: the share image is not uploaded");
        // Failures before the thread starts are also reported through the queue. True therefore
        // means an answer will come, not that the upload worked; false means one is still running.
        PostAnswer(queue, IMAGE_UPLOAD_NO_CONNECTION, "");
        return true;
    }
    if (!MakeDirectoryChain(kShareFolder, false)) {
        PostAnswer(queue, IMAGE_UPLOAD_NO_REQUEST, "");
        return true;
    }
    // The fixed text and two integers of up to 11 characters need at most 48 bytes with the
    // terminator.
    char path[64];
    std::snprintf(path, sizeof path, "/img/upload?gameid=%d&type=%d", gameId, type);
    // Set before the thread exists, since the worker clears it and could otherwise do so first.
    uploading_ = true;
    // Target, path, file and limits are captured by value, because the locals are gone once this
    // function returns. Port 0 becomes 80.
    worker_ = std::thread([this, host = target->host, port = target->port ? target->port : 80,
                           objectPath = std::string(path), file = ShareImagePath(), queue, connect = connectSeconds_,
                           total = totalSeconds_] {
        CImageUploader uploader(http_);
        uploader.SetTimeLimits(connect, total);
        std::string answer;
        // Stays the result if the uploader refuses the target.
        int status = IMAGE_UPLOAD_NO_CONNECTION;
        if (uploader.SetTarget(host, objectPath, port))
            status = uploader.Upload(answer, file, "filename", IMAGE_UPLOAD_UTF8_TEXT);
        if (status != IMAGE_UPLOAD_DONE)
            answer.clear();
        // Cleared before posting, so whoever receives the answer can start the next upload at once
        // instead of being refused.
        uploading_ = false;
        PostAnswer(queue, status, std::move(answer));
    });
    return true;
}

std::string ScreenshotShare::SharePageUrl(const ShareLinks& info, const std::string& answer) const
{
    const std::optional<std::string> base = WebHostBase(settings_.shareHost);
    if (!base)
        return {};
    // The upload's answer is a line ending in "\r\n".
    std::string uploaded = answer;
    // Trailing line ends and spaces would otherwise be encoded into the picture address.
    while (!uploaded.empty() && (uploaded.back() == '\n' || uploaded.back() == '\r' || uploaded.back() == ' '))
        uploaded.pop_back();
    // The uploaded picture comes first, then the default one, joined by "|", which QueryValue
    // turns into "%7C". Without an upload the default stands alone.
    const std::string pictures = uploaded.empty() ? info.pictureLink : uploaded + "|" + info.pictureLink;
    return *base + kSharePagePath + "?url=" + QueryValue(info.pageLink) + "&showcount=1&desc=" +
           QueryValue(kShareDescription) + "&summary=" + QueryValue(settings_.summary) +
           "&title=" + QueryValue(settings_.title) + "&site=" + QueryValue(info.pageLink) +
           "&pics=" + QueryValue(pictures);
}

void ScreenshotShare::OpenSharePage(const ShareLinks& info, const std::string& answer)
{
    const std::string url = SharePageUrl(info, answer);
    if (url.empty()) {
        KvlLogWrite(settings_.shareHost.empty() ? "no sharing service host: the share page is not opened"
                                                : "the sharing service host is not usable: the share page is not opened");
        return;
    }
    app_.OpenWebPage(url, false);
}

ScreenPixels ScreenshotShare::BackBuffer(ServiceObject& object)
{
    return BackBufferPixels(object);
}

bool ScreenshotShare::Share(const ScreenPixels& screen, const EngineRect* gameArea)
{
    // Tested before the capture too, so the file a running upload is reading is not overwritten.
    if (uploading_)
        return false;
    CaptureShareImage(screen, gameArea);
    return UploadShareImage(kShareGameId, kShareUploadType);
}

bool ScreenshotShare::TakeAnswer(std::string& answer, int& status)
{
    platform::QueuedMessage message;
    // With no message waiting this returns false at once and leaves both outputs untouched.
    return answers_.TryTake(message) && ReadAnswer(message, answer, status);
}

bool ScreenshotShare::WaitAnswer(std::string& answer, int& status, std::chrono::milliseconds timeout)
{
    platform::QueuedMessage message;
    // As TakeAnswer, but waits up to the timeout for a message.
    return answers_.WaitTake(message, timeout) && ReadAnswer(message, answer, status);
}
