#pragma once
// Opening web addresses in the desktop's browser, and checked local files with the
// desktop's opener. Only plain http and https addresses
// are handed on, as a single argument to the desktop's opener (no shell in between);
// anything else is refused. Safe from any thread.

#include <string>
#include <string_view>

namespace platform {

class Shell {
public:
    virtual ~Shell() = default;

    // Opens a GBK address; false (nothing started) when it is not an http or https
    // address with a host, holds spaces or control bytes, or the opener cannot start.
    bool OpenWebPage(std::string_view gbkUrl);

    // The policy OpenWebPage applies: true for "http://host..." or "https://host..."
    // (scheme in any case) without bytes below 0x21 or 0x7F.
    static bool IsWebAddress(std::string_view url);

    // Opens an existing file or folder (an absolute on-disk path) with the desktop's
    // opener, handed its canonical path; false (nothing started) for a relative or
    // missing path or when the opener cannot start. Which paths may be opened is the
    // caller's check.
    bool OpenLocalPath(const std::string& diskPath);

protected:
    // Starts the opener with the UTF-8 address or absolute path as its one argument.
    virtual bool Launch(const std::string& utf8Url) = 0;
};

// xdg-open, started with posix_spawnp; finished openers are reaped on later calls.
Shell& SystemShell();

}  // namespace platform
