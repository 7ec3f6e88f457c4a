#pragma once
// The result box's share: a screenshot of the game area as a JPEG file of the program
// folder, its upload to the image service on a short-lived worker, and the sharing
// service's page with the game's page link, texts and pictures, opened in the browser.

#include "engine/paint/DrawList.h"
#include "engine/sound/JpegWriter.h"
#include "game/ShareInfoRecord.h"
#include "game/ShareSettings.h"
#include "platform/HttpClient.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

class CGameAppBase;
class ServiceObject;

// Posted by the upload's worker: param1 the upload's status code, the payload the
// answer (std::string, empty on failure).
constexpr uint32_t MSG_SHARE_UPLOADED = 0x8620;

inline constexpr const char* kShareFolder = "tempforshare/";
inline constexpr int kShareJpegQuality = 75;
inline constexpr int kShareGameId = 470;
inline constexpr int kShareUploadType = 1;

class ScreenshotShare {
public:
    ScreenshotShare(CGameAppBase& app, ShareSettings settings,
                    platform::HttpClient& http = platform::SystemHttpClient());
    // Waits for a running upload.
    ~ScreenshotShare();
    ScreenshotShare(const ScreenshotShare&) = delete;
    ScreenshotShare& operator=(const ScreenshotShare&) = delete;

    // The engine's own finished frame (32 bits a pixel, top row first); no pixels without
    // the engine's paint module.
    static ScreenPixels BackBuffer(ServiceObject& object);

    // The server's share record, kept for the page.
    void SetShareInfo(const ShareInfoRecord& info) { userInfoData = info; }
    // The share button: the screenshot, then its upload (game 470, type 1) to the queue.
    bool Share(const ScreenPixels& screen, const EngineRect* gameArea, uint32_t queue);
    // The upload's answer (MSG_SHARE_UPLOADED) arrived: kept, and the page opened.
    void OnUploadAnswer(const std::string& answer);
    const std::string& GetShareText() const { return shareText; }

    // "tempforshare/<game name>_<user id>.jpg" (program path).
    std::string ShareImagePath() const;
    // The game area of the screen (the whole screen without one) into the share image,
    // its folder made when missing. False when nothing was written.
    bool CaptureShareImage(const ScreenPixels& screen, const EngineRect* gameArea);
    // The area clamped to the screen, converted to RGB and written at the quality; false
    // (no file) for an empty rectangle or a depth other than 32 or 16 bits.
    static bool CaptureGameArea(const ScreenPixels& screen, const EngineRect& area, const std::string& path,
                                int quality);

    // Uploads the share image on a worker, which posts MSG_SHARE_UPLOADED to the queue.
    // Without an image host, or without the image's folder, the empty answer is posted
    // at once. False while an earlier upload runs.
    bool UploadShareImage(int gameId, int type, uint32_t queue);
    // The time limits of later uploads (seconds).
    void SetUploadTimeLimits(int connectSeconds, int totalSeconds);

    // The sharing page's address on the share host, every parameter in UTF-8 and
    // percent-encoded; empty without a usable share host.
    std::string SharePageUrl(const ShareInfoRecord& info, const std::string& answer) const;
    // Opens the page in the desktop's browser (http and https only, no shell).
    void OpenSharePage(const ShareInfoRecord& info, const std::string& answer);

private:
    CGameAppBase& app_;
    ShareSettings settings_;
    platform::HttpClient& http_;
    ShareInfoRecord userInfoData;
    std::string shareText;
    std::thread worker_;
    std::atomic<bool> uploading_{false};
    int connectSeconds_;
    int totalSeconds_;
};
