/*
 * Wraps the framework's start-up and shut-down in the game's own steps. Settings, the replay
 * command line and the fixed offline table are dealt with before the framework starts, and the
 * main window comes after it. One table of ini keys and members drives both loading and saving, so
 * the two cannot drift apart.
 */
#include "game/CVamuApp.h"

#include "game/CMainFrame.h"
#include "game/VamuFrameRoot.h"

#include "platform/IniFile.h"
#include "platform/ThreadQueue.h"

#include <cstdarg>
#include <cstdio>

namespace {

constexpr int kNetworkFailureNoticeSeconds = 10;

struct SettingKey {
    const char* key;
    int CVamuApp::*field;
    int defaultValue;
};
// A new setting needs a row here and its member. The defaults here win over the member
// initialisers once loaded: SortType and FangYan start at 0 in a new object but become 1 when the
// ini lacks their keys.
constexpr SettingKey kSettingKeys[] = {
    {"SoundEffect", &CVamuApp::SoundEffect, 0},   {"Music", &CVamuApp::Music, 0},
    {"RejectKanPaiAsk", &CVamuApp::RejectKanPaiAsk, 0}, {"RejectPassSound", &CVamuApp::RejectPassSound, 0},
    {"SortType", &CVamuApp::SortType, 1},         {"FangYan", &CVamuApp::FangYan, 1},
    {"HuanPai", &CVamuApp::HuanPai, 0},
};

}  // namespace

CVamuApp* GetVamuApp()
{
    // The cast also gives null when the application object is of another class.
    return dynamic_cast<CVamuApp*>(GetApp());
}

CVamuApp::CVamuApp() : CCardGameApp("vamu", kDefaultGamePort, 2, 0) {}

CVamuApp::~CVamuApp() = default;

bool CVamuApp::InitInstance()
{
    RegisterReplayFileType();
    LoadGameSettings();
    ParseReplayCommandLine();
    if (IsOffline())
        SetOfflineTable();
    if (!CGameAppBase::InitInstance())
        return false;
    if (!CreateMainWindow())
        return false;
    if (IsReplayFile()) {
        SetTablePlayerCount(4);
        // Posted rather than called, so the table start waits until the main window's queue is
        // served.
        platform::PostToQueue(GetMainWindow(), MSG_START_OFFLINE_TABLE, 0, 0);
    }
    return true;
}

int CVamuApp::ExitInstance()
{
    // InitInstance loads the settings before its first step that can fail, so after a broken
    // start-up this still writes back loaded values, not the members' initial zeros.
    SaveGameSettings();
    return CGameAppBase::ExitInstance();
}

void CVamuApp::SetOfflineTable()
{
    userId_ = 0;
    hallValue4_ = 1;
    gameId_ = 30;
    hallRoomId_ = 0;
    roomRecord_.roomId = 0;
    ownTable_ = 0;
    tableRecord_.tableNo = 0;
    seat_ = 0;
    hallWindow_ = 0;
    lookOn_ = 0;
    relaunched_ = 0;
    serverHost_ = "127.0.0.1";
    title_ = kOfflineTableTitle;
}

bool CVamuApp::CreateMainWindow()
{
    return CCardGameApp::CreateMainWindow();
}

std::unique_ptr<CGameFrameWnd> CVamuApp::NewMainWindow(platform::WindowHost& host, const EngineBackends& backends)
{
    return std::make_unique<CMainFrame>(host, backends);
}

GameFrameBase* CVamuApp::CreateFrameObject()
{
    return new VamuFrameRoot();
}

void CVamuApp::OnNetworkFailure()
{
    if (IsOffline())
        return;
    SetRelaunchOnExit(1);
    ShowTimedNotice("您的网络出现了异常，请重新登录大厅。", kNetworkFailureNoticeSeconds, 0, "");
}

void CVamuApp::ArrangeTable() {}

void CVamuApp::LoadGameSettings()
{
    const std::string ini = GetGameIniPath();
    for (const SettingKey& setting : kSettingKeys)
        this->*setting.field = platform::IniGetInt(ini, kGameSettingsSection, setting.key, setting.defaultValue);
}

void CVamuApp::SaveGameSettings()
{
    const std::string ini = GetGameIniPath();
    for (const SettingKey& setting : kSettingKeys)
        platform::IniWriteString(ini, kGameSettingsSection, setting.key, std::to_string(this->*setting.field));
}

void CVamuApp::DebugTrace(const char* format, ...)
{
    char line[1024];
    va_list arguments;
    va_start(arguments, format);
    // Text beyond 1023 bytes is cut; the line end is added by the print below, so a cut line still
    // ends properly.
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    std::fprintf(stderr, "%s\n", line);
}
