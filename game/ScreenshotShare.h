#pragma once
// The result box's share: a screenshot of the game area as a JPEG file of the program
// folder, its upload to the image service on a short-lived worker, and the sharing
// service's page with the game's page link, texts and pictures, opened in the browser.

#include "engine/paint/DrawList.h"
#include "engine/sound/JpegWriter.h"
#include "game/ShareLinks.h"
#include "game/ShareSettings.h"
#include "platform/HttpClient.h"
#include "platform/ThreadQueue.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

class CGameAppBase;
class ServiceObject;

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

    // The share button: the screenshot, then its upload (game 470, type 1).
    bool Share(const ScreenPixels& screen, const EngineRect* gameArea);

    // "tempforshare/<game name>_<user id>.jpg" (program path).
    std::string ShareImagePath() const;
    // The game area of the screen (the whole screen without one) into the share image,
    // its folder made when missing. False when nothing was written.
    bool CaptureShareImage(const ScreenPixels& screen, const EngineRect* gameArea);
    // The area clamped to the screen, converted to RGB and written at the quality; false
    // (no file) for an empty rectangle or a depth other than 32 or 16 bits.
    static bool CaptureGameArea(const ScreenPixels& screen, const EngineRect& area, const std::string& path,
                                int quality);

    // Uploads the share image on a worker, whose answer TakeAnswer then gives. Without
    // an image host, or without the image's folder, the empty answer is there at once.
    // False while an earlier upload runs.
    bool UploadShareImage(int gameId, int type);
    // The upload's answer (empty on failure) and status once it is there; false before.
    bool TakeAnswer(std::string& answer, int& status);
    // The same, waiting up to the time for it.
    bool WaitAnswer(std::string& answer, int& status, std::chrono::milliseconds timeout);
    // Waits until a running upload has ended (its answer is then there).
    void WaitUploadDone();
    // The time limits of later uploads (seconds).
    void SetUploadTimeLimits(int connectSeconds, int totalSeconds);

    // The sharing page's address on the share host, every parameter in UTF-8 and
    // percent-encoded; empty without a usable share host.
    std::string SharePageUrl(const ShareLinks& info, const std::string& answer) const;
    // Opens the page in the desktop's browser (http and https only, no shell).
    void OpenSharePage(const ShareLinks& info, const std::string& answer);

private:
    CGameAppBase& app_;
    ShareSettings settings_;
    platform::HttpClient& http_;
    platform::ThreadQueue answers_;
    std::thread worker_;
    std::atomic<bool> uploading_{false};
    int connectSeconds_;
    int totalSeconds_;
};
