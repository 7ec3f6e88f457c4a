#pragma once
// The card-game layer of the application: the replay file named on the command line
// and the hooks the card table asks the application.

#include "framework/app/CGameAppBase.h"

#include <string>
#include <string_view>

class CCardGameApp : public CGameAppBase {
public:
    CCardGameApp(std::string gameName, int defaultPort, int versionMajor, int versionMinor);

    // ---- the layer's operations, in slot order ----
    // The command line is the program path and its arguments: a file named after the
    // program path that exists is kept as the replay file; ending in "qvrep" it starts
    // replay mode.
    virtual void ParseReplayCommandLine();
    virtual void OnNetworkFailure() {}
    virtual int IsCardViewRejected() { return 0; }
    virtual int GetTurnSeconds() { return 20; }
    virtual int GetTableHookValue() { return 0; }
    virtual int GetHandSize() { return 64; }

    const std::string& GetReplayPath() const { return replayPath_; }

    // The file the command line names after the program path (quotes count as blanks,
    // blanks around are trimmed); empty when the line does not hold the program path.
    static std::string ReplayPathFromCommandLine(std::string_view commandLine, std::string_view programPath);

protected:
    // The program path as the command line shows it (GBK); tests replace it.
    virtual std::string GetProgramPath() const;
    // Whether the replay file exists (a GBK path).
    virtual bool ReplayFileExists(const std::string& path) const;

    std::string replayPath_;
};
