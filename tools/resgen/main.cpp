// resgen: makes every picture, sound and text the client loads, deterministically.
//
//   resgen --out PROGRAM_FOLDER --hall HALL_FOLDER [--sheet SHEET.png]

#include "tools/resgen/Generator.h"

#include <cstdio>
#include <cstring>
#include <string>

// Options are read as name and value pairs, so a last name without a value is ignored, as is an
// unknown pair. The exit code is 2 for wrong usage and 1 when a step fails.
int main(int argc, char** argv)
{
    std::string out, hall, sheet;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--out") == 0)
            out = argv[i + 1];
        else if (std::strcmp(argv[i], "--hall") == 0)
            hall = argv[i + 1];
        else if (std::strcmp(argv[i], "--sheet") == 0)
            sheet = argv[i + 1];
    }
    if ((out.empty() || hall.empty()) && sheet.empty()) {
        std::fprintf(stderr, "usage: resgen --out PROGRAM_FOLDER --hall HALL_FOLDER [--sheet SHEET.png]\n");
        return 2;
    }
    std::string error;
    // With --sheet given, --out may come without --hall, and one folder then serves as both;
    // --hall without --out generates nothing.
    if (!out.empty() && !resgen::GenerateResources(out, hall.empty() ? out : hall, &error)) {
        std::fprintf(stderr, "resgen: %s\n", error.c_str());
        return 1;
    }
    if (!sheet.empty() && !resgen::WriteContactSheet(sheet, &error)) {
        std::fprintf(stderr, "resgen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
