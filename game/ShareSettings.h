#pragma once
// The share's settings in the program's ini ("zabrik.ini", section "Web"): the image
// service and sharing service hosts (empty: that step is skipped) and the share page's
// fixed title and summary (GBK).

#include "game/WebHost.h"

#include <string>

struct ShareSettings {
    std::string imageHost;  // "host" or "host:port"
    std::string shareHost;  // "host", "host:port", or either after "http://" or "https://"
    std::string title;
    std::string summary;
};

ShareSettings ReadShareSettings();
