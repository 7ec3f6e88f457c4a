// Stands in for the client: writes its arguments and the stand-in's variables, one a
// line, into args.txt in $ZABRIK_HOME, says so on its output, and exits 0.
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    const char* home = std::getenv("ZABRIK_HOME");
    if (!home)
        return 3;
    std::string path = std::string(home) + "/args.txt";
    std::FILE* out = std::fopen(path.c_str(), "w");
    if (!out)
        return 4;
    std::fprintf(out, "argc=%d\n", argc);
    for (int i = 1; i < argc; ++i)
        std::fprintf(out, "arg=%s\n", argv[i]);
    for (const char* name : {"ZABRIK_HOME", "ZABRIK_SYSTEM_DIR", "XDG_RUNTIME_DIR"}) {
        const char* value = std::getenv(name);
        std::fprintf(out, "%s=%s\n", name, value ? value : "(unset)");
    }
    std::fclose(out);
    std::printf("recorder: arguments written\n");
    return 0;
}
