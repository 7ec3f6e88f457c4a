/*
 * Saves the back buffer as a JPEG and reports the outcome in the chat, and opens the complaint
 * page through the hall using a host read from the settings file.
 */
#include "framework/frame/SystemBarContainer.h"

#include "engine/core/EngineFiles.h"
#include "framework/app/CGameAppBase.h"
#include "framework/frame/ScreenCapture.h"
#include "framework/frame/SystemBarNoticeLines.h"
#include "framework/util/KvlLog.h"
#include "platform/IniFile.h"

void SystemBarContainer::SaveScreenshot()
{
    const std::string name = ScreenshotFileName(app_.GetGameName(), app_.GetUserId(), localNow_());
    const std::string folder = app_.GetExeDir() + "temp\\";
    const std::string path = folder + name + ".jpg";
    // The folder must exist before the file is written; if it cannot be made, the capture is not
    // attempted. Only a result of exactly 1 counts as saved, and either failure gives the same
    // chat line.
    const bool saved = MakeDirectoryChain(folder, true) &&
                       SaveScreenAsJpeg(path, kScreenshotQuality, BackBufferPixels(*this)) == 1;
    Notice(saved ? ScreenshotSavedLine(path) : ScreenshotFailedLine());
}

void SystemBarContainer::OpenComplaintPage()
{
    const std::string host = platform::IniGetString(kWebSettingsFile, "Web", kAdviceHostKey, "");
    // A missing key yields the empty default, so the page is skipped with a log entry instead of
    // building an address without a host.
    if (host.empty()) {
        KvlLogWrite("no advice host: the complaint page is not opened");
        return;
    }
    app_.SendUrlToHall(host + "/advice.aspx?gameid=" + std::to_string(app_.GetGameId()), 1);
}
