#include "game/DesktopEntry.h"

std::string DesktopExecLine(std::string_view program)
{
    // Inside double quotes '"', '`', '$' and '\' take a backslash; '%' is doubled.
    std::string quoted = "\"";
    for (char c : program) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        if (c == '%')
            quoted += '%';
        quoted += c;
    }
    quoted += '"';
    // A string value writes each backslash twice.
    std::string value;
    for (char c : quoted) {
        if (c == '\\')
            value += '\\';
        value += c;
    }
    return value + " %f";
}
