#pragma once
// The hall's installation as the client finds it: the hall folder with the hall program,
// its ini and the shared folders, and the system folder with the channel ini.

#include <string>
#include <vector>

namespace hallstandin {

struct StageOptions {
    std::string hallFolder;    // on-disk; empty: a new temporary folder
    std::string systemFolder;  // on-disk; empty: a new temporary folder
    std::string clientHome;    // the client's program folder; empty: none
    std::string hallProgram;   // linked into the hall folder as ZoduZari.exe; empty: none
    int userId = 0;
    // Section "PROXY" of ZoduZari.ini.
    int proxyNeed = 0;
    int proxyPort = 0;
    int proxySock = 0;
    std::string proxyHost;
    std::string proxyUser;
    std::string proxyPassword;
    std::string uniqueId = "0123456789abcdef0123456789abcd";
    // The hosts of Share/advert/domain.dat, enciphered with the client's domain-list key.
    std::vector<std::string> allowedHosts = {"localhost"};
};

struct HallStage {
    std::string hallFolder;    // ends in '/'
    std::string systemFolder;  // ends in '/'
    std::string hallProgram;   // the hall program's path in the hall folder
    std::string clientHome;
};

// Writes the stage; false with a reason when a part cannot be made.
bool PrepareStage(const StageOptions& options, HallStage& stage, std::string& error);

}  // namespace hallstandin
