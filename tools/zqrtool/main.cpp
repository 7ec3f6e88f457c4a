// zqrtool: writes and reads ".zqr" packages and converts pictures (PNG, GIF, BMP, JPEG ...)
// to ".pps" and ".pps" to PNG.
//
//   zqrtool pack OUT.zqr FILE|FOLDER...      members named by base name + kind extension
//   zqrtool list PACKAGE.zqr                 key words, extension hash, offset, length
//   zqrtool extract PACKAGE.zqr NAME OUT     NAME: a name text (Button.imge) or AAAAAAAA:BBBBBBBB:CCCCCCCC
//   zqrtool topps IN.png|gif|bmp|jpg OUT.pps [--method N] [--frames N] [--delay MS[,MS...]] [--hotspot X,Y] [--indexed]
//   zqrtool topng IN.pps OUT.png             every frame, top to bottom

#include "engine/resources/PpsCodec.h"
#include "engine/resources/ResourcePackage.h"
#include "platform/Files.h"
#include "tools/zqrtool/ImageConvert.h"
#include "tools/zqrtool/PackageListing.h"
#include "tools/zqrtool/PackageWriter.h"
#include "tools/zqrtool/PngFile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Returns 2, so that a wrong command line can be told from a failed operation, which returns 1
// through Fail.
int Usage()
{
    std::fprintf(stderr,
                 "usage:\n"
                 "  zqrtool pack OUT.zqr FILE|FOLDER...\n"
                 "  zqrtool list PACKAGE.zqr\n"
                 "  zqrtool extract PACKAGE.zqr NAME|AAAAAAAA:BBBBBBBB:CCCCCCCC OUT\n"
                 "  zqrtool topps IN.png OUT.pps [--method 1-6] [--frames N] [--delay MS[,MS...]]\n"
                 "                [--hotspot X,Y] [--indexed]\n"
                 "  zqrtool topng IN.pps OUT.png\n");
    return 2;
}

// Hands back the exit code so that a command can print and leave in one statement. OpenPackage
// uses it for the message alone.
int Fail(const std::string& message)
{
    std::fprintf(stderr, "zqrtool: %s\n", message.c_str());
    return 1;
}

bool ReadFile(const std::string& path, std::vector<uint8_t>* out)
{
    std::string bytes;
    if (!platform::ReadWholeFile(path, bytes))
        return false;
    out->assign(bytes.begin(), bytes.end());
    return true;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    return platform::WriteWholeFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Reads a decimal number that ends at the end of the text or at a comma, so list items can be
// parsed in place: "16,32" gives 16. Text without digits or outside min..max is refused and leaves
// `out` alone.
bool ParseNumber(const char* text, long min, long max, long* out)
{
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (!text[0] || end == text || v < min || v > max)
        return false;
    *out = v;
    // Checked after the store, so "12x" returns false with `out` already set to 12; callers must
    // go by the result.
    return *end == '\0' || *end == ',';
}

// Gathers all inputs in memory before writing, so an unreadable file or a repeated name ends the
// command with the output path untouched.
int Pack(int argc, char** argv)
{
    if (argc < 4)
        return Usage();
    zqrtool::PackageWriter writer;
    for (int i = 3; i < argc; ++i) {
        std::string path = argv[i];
        std::vector<std::string> files;
        if (platform::PathExists(path, true)) {
            if (path.back() != '/')
                path += '/';
            std::vector<std::string> names = platform::ListDirectory(path);
            // Sorted so that the member order, and with it the package's bytes, does not depend on
            // the order in which the directory is listed.
            std::sort(names.begin(), names.end());
            for (const std::string& name : names)
                if (platform::PathExists(path + name, false))
                    files.push_back(path + name);
        } else {
            // A path that does not exist also lands here and is reported by AddFile as unreadable.
            files.push_back(path);
        }
        for (const std::string& file : files) {
            std::string error;
            if (!writer.AddFile(file, &error))
                return Fail(error);
        }
    }
    // False also when the package would pass 4 GiB; Build refuses that before the file is written.
    if (!writer.WriteTo(argv[2]))
        return Fail(std::string("cannot write ") + argv[2]);
    std::printf("%zu members written to %s\n", writer.Members().size(), argv[2]);
    return 0;
}

// A package file read whole; the reader keeps pointing into `bytes`.
struct LoadedPackage {
    // Declared before `package` so that it is destroyed after it. It must not be resized or
    // replaced while the reader is in use.
    std::vector<uint8_t> bytes;
    std::unique_ptr<MemoryResourcePackage> package;
};

// False (with the message printed) when the file cannot be read or is no package.
bool OpenPackage(const char* path, LoadedPackage* loaded)
{
    if (!ReadFile(path, &loaded->bytes)) {
        Fail(std::string("cannot read ") + path);
        return false;
    }
    // Created only once `bytes` is filled, because it is given the buffer's address and size.
    loaded->package = std::make_unique<MemoryResourcePackage>(loaded->bytes.data(), loaded->bytes.size());
    if (!loaded->package->IsOpen()) {
        Fail(std::string(path) + " is not a package (its index does not fit the file)");
        return false;
    }
    return true;
}

int List(int argc, char** argv)
{
    if (argc != 3)
        return Usage();
    LoadedPackage loaded;
    if (!OpenPackage(argv[2], &loaded))
        return 1;
    // Printed with fputs, so a '%' in the table could never be taken for a format.
    std::fputs(zqrtool::ListPackage(*loaded.package).c_str(), stdout);
    return 0;
}

int Extract(int argc, char** argv)
{
    if (argc != 5)
        return Usage();
    LoadedPackage loaded;
    if (!OpenPackage(argv[2], &loaded))
        return 1;
    std::vector<uint8_t> member;
    std::string error;
    if (!zqrtool::ExtractMember(*loaded.package, argv[3], &member, &error))
        return Fail(error);
    // Reached only when the member was found, so a failed lookup does not touch the output file.
    if (!WriteFile(argv[4], member))
        return Fail(std::string("cannot write ") + argv[4]);
    return 0;
}

// Runs in stages: options, decoding the picture, converting it to an image record, encoding that
// as .pps, writing. The options are checked in full before the input file is read.
int ToPps(int argc, char** argv)
{
    if (argc < 4)
        return Usage();
    zqrtool::ConvertOptions options;
    long method = 6;
    for (int i = 4; i < argc; ++i) {
        const std::string opt = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        long v = 0;
        if (opt == "--indexed") {
            options.indexed = true;
            continue;
        }
        // `--indexed` was handled above because it stands alone; the options from here on take the
        // next argument as their value.
        if (!value)
            return Usage();
        ++i;
        // The body is empty because ParseNumber has already stored the method. A value it refuses
        // falls through the chain to Usage, as it does for `--frames`.
        if (opt == "--method" && ParseNumber(value, 1, 6, &method)) {
        } else if (opt == "--frames" && ParseNumber(value, 1, 65535, &v)) {
            options.frames = int(v);
        } else if (opt == "--delay") {
            // Steps from comma to comma: "100,50" adds 100, moves to "50", adds it and stops as no
            // comma follows. A trailing comma leaves an empty item, which ParseNumber refuses.
            for (const char* p = value; p; p = std::strchr(p, ',') ? std::strchr(p, ',') + 1 : nullptr) {
                if (!ParseNumber(p, 0, INT32_MAX, &v))
                    return Fail("bad delay list");
                options.delays.push_back(uint32_t(v));
            }
        } else if (opt == "--hotspot") {
            long x = 0, y = 0;
            const char* comma = std::strchr(value, ',');
            // The first call stops at the comma and the second starts after it, so "10,-4" gives x
            // 10 and y -4. Both must fit a signed 16-bit number.
            if (!comma || !ParseNumber(value, -32768, 32767, &x) || !ParseNumber(comma + 1, -32768, 32767, &y))
                return Fail("bad hot spot, want X,Y");
            options.hasHotSpot = true;
            options.hotSpotX = int(x);
            options.hotSpotY = int(y);
        } else {
            return Usage();
        }
    }
    std::vector<uint8_t> input;
    if (!ReadFile(argv[2], &input))
        return Fail(std::string("cannot read ") + argv[2]);
    zqrtool::RgbaImage picture;
    std::string error;
    int fileFrames = 1;
    std::vector<uint32_t> fileDelays;
    if (!zqrtool::DecodePicture(input.data(), input.size(), &picture, &fileFrames, &fileDelays, &error))
        return Fail(std::string(argv[2]) + ": " + error);
    if (fileFrames > 1) {
        // An animation brings its own frames and, unless given, its delays.
        if (options.frames != 1)
            return Fail("--frames is for single pictures; " + std::string(argv[2]) + " has frames of its own");
        // Tells the converter how to cut the stacked picture: a GIF of three 32-row frames arrives
        // as 96 rows with frames = 3.
        options.frames = fileFrames;
        if (options.delays.empty())
            options.delays = fileDelays;
    }
    ImageRecord record{};
    if (!zqrtool::RgbaToImageRecord(picture, options, &record, &error))
        return Fail(std::string(argv[2]) + ": " + error);
    const std::vector<uint8_t> pps = EncodePps(record, nullptr, int(method));
    // The encoded bytes are a vector of their own, so the record can go now; freeing it before the
    // write covers the failing return below too.
    FreeImageRecord(&record);
    if (!WriteFile(argv[3], pps))
        return Fail(std::string("cannot write ") + argv[3]);
    return 0;
}

// PNG output is one still picture, so the frames stay stacked in it and their delays are not
// carried over.
int ToPng(int argc, char** argv)
{
    if (argc != 4)
        return Usage();
    std::vector<uint8_t> pps;
    if (!ReadFile(argv[2], &pps))
        return Fail(std::string("cannot read ") + argv[2]);
    zqrtool::RgbaImage picture;
    std::string error;
    if (!zqrtool::PpsFileToRgba(pps, &picture, &error))
        return Fail(std::string(argv[2]) + ": " + error);
    if (!WriteFile(argv[3], zqrtool::EncodePng(picture)))
        return Fail(std::string("cannot write ") + argv[3]);
    return 0;
}

}  // namespace

// Picks the command by its exact name. Handlers receive the whole argument list, so their own
// arguments start at argv[2] and their argc checks count the program and command names. Their
// result is the exit code: 0 done, 1 failed, 2 wrong usage.
int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage();
    const std::string command = argv[1];
    if (command == "pack")
        return Pack(argc, argv);
    if (command == "list")
        return List(argc, argv);
    if (command == "extract")
        return Extract(argc, argv);
    if (command == "topps")
        return ToPps(argc, argv);
    if (command == "topng")
        return ToPng(argc, argv);
    return Usage();
}
