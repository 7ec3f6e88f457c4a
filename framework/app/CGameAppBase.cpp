/*
 * Keeps the single application object and the basic services that views ask it for: paths, record
 * texts, skin colours, sounds, wait text and message boxes. The constructor registers the object
 * for GetApp and then reads the game ini and the skin; the destructor takes connection, thread,
 * window and hall link down in a fixed order. Wait text is posted to the communication thread's
 * queue, while message boxes and notices go straight to the frame's objects. Both paths do nothing
 * when their receiver is absent.
 */
#include "framework/app/CGameAppBase.h"

#include "framework/app/CGameClient.h"
#include "framework/app/CGameCommThread.h"
#include "engine/host/CCorvaneWnd.h"
#include "framework/app/CommThreadMessages.h"
#include "framework/frame/CWaitBarDlg.h"
#include "framework/frame/WaitBarOverlay.h"
#include "engine/text/TextRenderer.h"
#include "framework/app/HallSettings.h"
#include "framework/app/ResourceSound.h"
#include "framework/frame/GameFrameBase.h"
#include "framework/frame/WaitBarWindow.h"
#include "framework/util/GbkText.h"
#include "framework/util/KvlLog.h"
#include "framework/util/KvlPath.h"
#include "platform/Files.h"
#include "platform/HallLink.h"
#include "platform/IniFile.h"
#include "platform/Process.h"
#include "platform/Shell.h"
#include "platform/Screen.h"
#include "platform/ThreadQueue.h"

#include <cstdio>
#include <cstdlib>

namespace {

CGameAppBase* g_app = nullptr;

// Screens of this width or less get the small-screen layout.
constexpr int kSmallScreenWidth = 800;

struct SkinColourKey {
    const char* key;
    uint32_t defaultColour;
};
// Entry i belongs to value i of SkinColour, because LoadSkinColours uses one index for both. A
// colour added to the enum needs its row at the same place; a missing last row would leave a null
// key.
constexpr SkinColourKey kSkinColourKeys[SKIN_COLOUR_COUNT] = {
    {"AdvHeader", 0x355808},      {"AdvText", 0},        {"AdvBk", 0xE5F1E1}, {"AdvGrid", 0xD9E6D8},
    {"PlayerViewHeader", 0}, {"PlayerViewText", 0}, {"TitleText", 0},
};

}  // namespace

std::atomic<uint32_t> CGameAppBase::commThreadQueue_{0};

CGameAppBase* GetApp()
{
    return g_app;
}

CGameAppBase::CGameAppBase(std::string gameName, int defaultPort, int versionMajor, int versionMinor)
    : gameName_(std::move(gameName)), defaultPort_(defaultPort), versionMajor_(versionMajor),
      versionMinor_(versionMinor), spawner_(&platform::SystemSpawner()), shell_(&platform::SystemShell())
{
    // There is only one pointer behind GetApp, so a second object ends the program instead of
    // replacing the first.
    if (g_app) {
        std::fputs("a second application object was constructed\n", stderr);
        std::abort();
    }
    g_app = this;
    // A width of 800 gives 1, a width of 801 gives 0.
    smallScreen_ = platform::UsableScreenSize().width <= kSmallScreenWidth ? 1 : 0;
    match_ = platform::IniGetInt(GetGameIniPath(), "Test", "IsMatch", 0);
    LoadSkinColours();
}

CGameAppBase::~CGameAppBase()
{
    // Nothing may outlive the application: the connection's worker, the thread.
    CGameAppBase::CloseConnection();
    StopCommThread();
    // Cleared before the window goes, because the window owns the root object and GetFrameObject
    // must not hand out a dying one.
    frameObject_ = nullptr;
    // The host calls the overlay while it is installed, so it is taken out before the overlay is
    // destroyed with this object's members.
    if (windowHost_ && waitBarOverlay_)
        windowHost_->SetOverlaySource({});
    mainWnd_.reset();  // the engine and its objects go with the window
    // Destroying a std::thread that is still joinable terminates the program, so the workers are
    // joined before webWorkers_ goes.
    JoinWebPageWorkers();
    // RelaunchGame is virtual, but the derived parts are already destroyed here, so only the base
    // version can run; the qualified call says so.
    if (relaunchOnExit_) {
        CGameAppBase::RelaunchGame();
    }
    if (hallLink_) {
        hallLink_->Close();
    }
    if (g_app == this) {
        g_app = nullptr;
    }
}

// ---- virtual operations ----

bool CGameAppBase::EnterRoom()
{
    // IsMatch is virtual, so a derived class can decide the way in without overriding this method.
    return IsMatch() ? EnterMatch() : EnterGame();
}

GameFrameBase* CGameAppBase::CreateFrameObject()
{
    // The framework has no root object of its own; a derived class supplies one.
    return nullptr;
}

int CGameAppBase::PlaySoundEffect(int id, uint32_t flags)
{
    // A nonzero answer is both the reason not to play and the result; 0 tells the caller that the
    // sound was handed on.
    if (int suppress = GetSoundSuppress()) {
        return suppress;
    }
    PlayResourceSound(id, flags);
    return 0;
}

EngineObject* CGameAppBase::GetMainGame()
{
    // Looked up by name on each call and not kept, so no pointer to a removed object stays behind.
    // Callers must expect null.
    GameFrameBase* frame = GetFrameObject();
    return frame ? frame->FindObjectByName("MainGame") : nullptr;
}

EngineObject* CGameAppBase::GetSubSystem()
{
    GameFrameBase* frame = GetFrameObject();
    return frame ? frame->FindObjectByName("SubSystem") : nullptr;
}

void CGameAppBase::SetReplayFile(int on)
{
    replayFile_ = on ? 1 : 0;
    // The offline flag follows in both directions: leaving replay mode also clears it.
    offline_ = replayFile_;
}


// ---- wait text ----

void CGameAppBase::ShowWaitText(const std::string& text, bool show)
{
    // Read once into a local, so that the test and the post use the same queue id even if the
    // thread's id changes between them.
    uint32_t thread = GetCommThreadQueue();
    if (thread == 0) {
        return;
    }
    // A post that fails frees the copy.
    platform::PostToQueue(thread, MSG_COMM_WAIT_TEXT, 0, 0, show ? platform::MakePayload(text) : nullptr);
}

void CGameAppBase::ShowWaitTextFor(const std::string& text, int seconds)
{
    uint32_t thread = GetCommThreadQueue();
    if (thread == 0) {
        return;
    }
    // The seconds travel in the place where ShowWaitText passes 0, and the text is copied into the
    // payload because the receiver reads it later on another thread.
    platform::PostToQueue(thread, MSG_COMM_WAIT_TEXT, seconds, 0, platform::MakePayload(text));
}

// ---- paths ----

std::string CGameAppBase::GetExeDir() const
{
    std::string folder;
    GetModuleDir(folder);
    return folder;
}

std::string CGameAppBase::GetTempDir() const
{
    std::string folder = GetExeDir() + "temp/";
    std::string disk = platform::ResolvePath(folder);
    // A failure is only logged and the path is returned all the same, so a caller must still
    // expect that opening a file there fails.
    if (!platform::PathExists(disk, true) && !platform::CreateDirectories(disk)) {
        KvlLogWrite("the folder %s could not be created", folder.c_str());
    }
    return folder;
}

std::string CGameAppBase::GetGameIniPath() const
{
    return GetExeDir() + gameName_ + ".ini";
}

std::string CGameAppBase::GetSkinIniPath() const
{
    std::string gameIni = GetGameIniPath();
    // The file test needs the resolved disk path, while the methods here return the unresolved
    // program path.
    if (platform::PathExists(platform::ResolvePath(gameIni), false)) {
        std::string path = platform::IniGetString(gameIni, "SKIN", "Path", "");
        if (!path.empty() && platform::PathExists(platform::ResolvePath(path), false)) {
            return path;
        }
    }
    std::string skin = GetExeDir() + "skins/skin.ini";
    if (platform::PathExists(platform::ResolvePath(skin), false)) {
        return skin;
    }
    return {};
}

std::string CGameAppBase::GetHallIniPath() const
{
    return GetHallDir() + "ZoduZari.ini";
}

std::string CGameAppBase::GetAdvertUrl() const
{
    // TrimBlanks works on a view of a temporary string that lives only to the end of this
    // statement, so the copy into url has to be made within it. A value of blanks alone counts as
    // empty.
    std::string url(TrimBlanks(std::string_view(platform::IniGetString(GetGameIniPath(), "ADVERT", "WWW3", ""))));
    if (url.empty()) {
        // The fallback is built from the room record and gameId_, so it is useful only after both
        // have been filled.
        url = "http://" + GetAdvertHost() + "/advert/window/" + std::to_string(gameId_) + "/zq.htm";
    }
    return url;
}

std::string CGameAppBase::GetPayUrl() const
{
    return std::string(TrimBlanks(std::string_view(platform::IniGetString(GetGameIniPath(), "ADVERT", "Pay", ""))));
}

// ---- records ----

std::string CGameAppBase::GetAreaName() const
{
    // Returned as a string of its own, so a later change of the room record does not affect it.
    return std::string(FieldText(roomRecord_.areaName));
}

std::string CGameAppBase::GetRoomName() const
{
    return std::string(FieldText(roomRecord_.roomName));
}

std::string CGameAppBase::GetNoticeHost() const
{
    return std::string(FieldText(roomRecord_.noticeHost));
}

std::string CGameAppBase::GetAdvertHost() const
{
    return std::string(FieldText(roomRecord_.advertHost));
}

std::string CGameAppBase::GetMatchName() const
{
    return std::string(FieldText(matchRecord_.matchName));
}

std::string CGameAppBase::GetMatchAwardUrl() const
{
    return std::string(FieldText(matchRecord_.awardUrlBase));
}

void CGameAppBase::LoadSkinColours()
{
    std::string skinIni = GetSkinIniPath();
    for (int i = 0; i < SKIN_COLOUR_COUNT; ++i) {
        const SkinColourKey& entry = kSkinColourKeys[i];
        // Without a skin ini each key gets an empty text, and ParseRgbText then answers the
        // default. For AdvHeader that is 0x355808, whose red is the low byte, 0x08.
        std::string text = skinIni.empty() ? std::string()
                                           : platform::IniGetString(skinIni, "CommColors", entry.key, "");
        skinColours_[i] = ParseRgbText(text, entry.defaultColour);
    }
}

// ---- user messages ----

void CGameAppBase::ShowMessageBox(const std::string& text, const EngineMessage& okEvent,
                                  const EngineMessage& cancelEvent, int seconds, uint32_t flags,
                                  const std::string& icon)
{
    // The frame is asked for at the moment of the call, so a message raised before the main window
    // has one is dropped, not kept for later.
    if (GameFrameBase* frame = GetFrameObject()) {
        frame->ShowMessageBox(text, okEvent, cancelEvent, seconds, flags, icon);
    }
}

void CGameAppBase::ShowTimedNotice(const std::string& text, int seconds, uint32_t flags, const std::string& icon)
{
    if (GameFrameBase* frame = GetFrameObject()) {
        frame->ShowTimedNotice(text, seconds, flags, icon);
    }
}

void CGameAppBase::ShowMessageBoxEx(const std::string& text, const std::string& linkText, int linkKind,
                                    int seconds, uint32_t flags, const std::string& icon,
                                    const std::string& okPicture, const std::string& cancelPicture)
{
    if (GameFrameBase* frame = GetFrameObject()) {
        frame->ShowMessageBoxEx(text, linkText, linkKind, seconds, flags, icon, okPicture, cancelPicture);
    }
}

void CGameAppBase::AddChatNotice(const std::string& text)
{
    EngineObject* subSystem = GetSubSystem();
    if (!subSystem) {
        return;
    }
    // The message carries a bare pointer into the caller's text. That holds because OnMessage is
    // called directly and returns before the text can go; a queued message would need a copy, and
    // so does a receiver that keeps the text.
    EngineMessage message(0, EV_CHAT_NOTICE, reinterpret_cast<uintptr_t>(text.c_str()), 0);
    subSystem->OnMessage(message);
}
