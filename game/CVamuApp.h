#pragma once
// The game's application, the one application object of the program: the player's game
// settings (section "GAMESET" of the game ini), the replay file type, offline replay
// mode, the server client, the notification object and the table state, and the game's
// answers to the framework's hooks.

#include "game/CCardGameApp.h"
#include "game/CVamuClient.h"
#include "game/CVamuNotify.h"
#include "game/CVamuTableState.h"

#include <string>

constexpr const char* kGameSettingsSection = "GAMESET";
// The window title of the offline replay table.
constexpr const char* kOfflineTableTitle = "Zabrik";
// Posted to the main window in replay mode: start the table without the hall's data.
constexpr uint32_t MSG_START_OFFLINE_TABLE = 0x85B1;

class CVamuApp : public CCardGameApp {
public:
    CVamuApp();
    ~CVamuApp() override;

    // Settings, the replay command line, then the framework's start-up and the main
    // window. False when a step failed; ExitInstance runs all the same.
    bool InitInstance() override;
    // Writes the settings, then the framework's shut-down.
    int ExitInstance() override;

    // The framework's main window steps with the game's window, CMainFrame.
    bool CreateMainWindow() override;
    std::unique_ptr<CGameFrameWnd> NewMainWindow(platform::WindowHost& host, const EngineBackends& backends) override;
    // A new VamuFrameRoot, which the main window takes.
    GameFrameBase* CreateFrameObject() override;
    int GetSeatCount() override { return 4; }
    CGameNotify* GetNotify() override { return &notify_; }
    CGameClient* GetClient() override { return &client_; }
    CTableStateSink* GetTableState() override { return &tableState_; }
    std::span<uint8_t> GetStartRecord() override { return tableState_.TableInfoBytes(); }
    std::span<uint8_t> GetTableRecord() override { return tableState_.SnapshotBytes(); }
    // 1 (no resource sounds) while the game's effects are switched off.
    int GetSoundSuppress() override { return SoundEffect == 0 ? 1 : 0; }
    EngineObject* GetGameView() override { return GetMainGame(); }
    int IsRecordingReplay() override { return 0; }

    void OnNetworkFailure() override;
    int IsCardViewRejected() override { return RejectKanPaiAsk; }
    int GetTurnSeconds() override { return tableState_.GetTurnSeconds(); }
    int GetTableHookValue() override { return tableState_.GetRuleConstant(); }
    int GetHandSize() override { return 27; }

    // ---- the game's operations, in slot order ----
    // The table board rearranges its seats.
    virtual void ArrangeTable();
    virtual int IsPassSoundRejected() { return RejectPassSound; }

    void RegisterReplayFileType();
    void LoadGameSettings();
    void SaveGameSettings();
    // printf-style trace line on standard error.
    static void DebugTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));

    CVamuClient& Client() { return client_; }
    CVamuNotify& Notify() { return notify_; }
    CVamuTableState& TableState() { return tableState_; }

    int GetFangYan() const { return FangYan; }
    int GetHuanPai() const { return HuanPai; }

    // ---- the seven game settings, read at start-up, changed by the settings board ----
    int SoundEffect = 0;      // 1: the game's sound effects on
    int Music = 0;
    int RejectKanPaiAsk = 0;  // 1: other players' requests to see the cards are ignored
    int RejectPassSound = 0;  // 1: no pass sound
    int SortType = 0;         // the hand's sorting order
    int FangYan = 0;          // 1: spoken calls in the regional voice
    int HuanPai = 0;

protected:
    // The fixed table of the offline replay mode.
    void SetOfflineTable();

private:
    CVamuClient client_;
    CVamuNotify notify_;
    CVamuTableState tableState_;
};

// The application object as the game's (null before it exists).
CVamuApp* GetVamuApp();
