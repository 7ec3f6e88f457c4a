// The test server's scenario parser on arbitrary text. Texts that name a file are
// skipped: the parser would read whatever the path names.

#include "tools/gameserver/Scenario.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    if (text.find("file") != std::string::npos)
        return 0;
    gameserver::Scenario scenario;
    std::string error;
    gameserver::ParseScenario(text, "fuzz", "", scenario, error);
    return 0;
}
