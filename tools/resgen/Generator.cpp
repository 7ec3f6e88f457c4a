/*
 * Turns the manifest into files on disk. Each entry is drawn or synthesised in manifest order;
 * loose pictures are written at once, while the others are collected as bytes in a package writer
 * per package name. After the loop the skin ini is written, then the packages, so a failure part
 * way can leave loose files behind without their packages. The BMP and ICO encoders build their
 * formats byte by byte from a canvas. The contact sheet uses the same manifest and drawing code
 * but writes a single PNG.
 */
#include "tools/resgen/Generator.h"

#include "engine/resources/ImageRecord.h"
#include "engine/resources/PpsCodec.h"
#include "game/PhraseTables.h"
#include "platform/Files.h"
#include "platform/TextCodec.h"
#include "tools/resgen/Art.h"
#include "tools/resgen/Manifest.h"
#include "tools/resgen/Sound.h"
#include "tools/zqrtool/ImageConvert.h"
#include "tools/zqrtool/PackageWriter.h"
#include "tools/zqrtool/PngFile.h"

#include <algorithm>
#include <map>

namespace resgen {

namespace {

// Pixel values 0xAARRGGBB to red, green, blue, alpha bytes.
zqrtool::RgbaImage ToRgba(const Canvas& canvas)
{
    zqrtool::RgbaImage image;
    image.width = uint32_t(canvas.width);
    image.height = uint32_t(canvas.height);
    image.pixels.reserve(canvas.pixels.size() * 4);
    for (uint32_t p : canvas.pixels) {
        image.pixels.push_back(uint8_t(p >> 16));
        image.pixels.push_back(uint8_t(p >> 8));
        image.pixels.push_back(uint8_t(p));
        image.pixels.push_back(uint8_t(p >> 24));
    }
    return image;
}

// Draws the entry, converts its stacked frames to an image record and packs that. When packing
// yields no bytes the result is false and error is left as it was; GenerateResources puts its own
// text there in both cases.
bool EncodeImage(const Entry& e, Captions& captions, std::vector<uint8_t>* out, std::string* error)
{
    const Canvas canvas = DrawEntry(e, captions);
    zqrtool::ConvertOptions options;
    options.frames = e.frames;
    // One delay value is set for moving pictures: 180 for emotes of several frames, 100 for
    // animations. Other entries keep the defaults of the options, even with several frames, such
    // as the states of a button.
    if (e.art == Art::Animation || (e.art == Art::Emote && e.frames > 1))
        options.delays = {e.art == Art::Emote ? 180u : 100u};
    ImageRecord record{};
    if (!zqrtool::RgbaToImageRecord(ToRgba(canvas), options, &record, error))
        return false;
    // Method 6 codes each frame by zlib or run length, whichever is smaller.
    *out = EncodePps(record, nullptr, 6);
    // Released after EncodePps has read it; the packed bytes live in out.
    FreeImageRecord(&record);
    return !out->empty();
}

// Builds "tag=index|" for the emotes in table order, without the first character of the tag. A tag
// reading xy after that character, at position 3, gives "xy=3|". An empty tag would make substr
// throw.
std::vector<uint8_t> EmoteIndex()
{
    std::string text;
    for (size_t i = 0; i < EmoteTags.size(); ++i)
        text += std::string(EmoteTags[i].substr(1)) + "=" + std::to_string(i) + "|";
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Appends the lowest bytes of v, low byte first, whatever the byte order of the machine: 54 in
// four bytes is 36 00 00 00 in hex.
void PutLe(std::vector<uint8_t>& out, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

// A 24-bit bottom-up BMP.
std::vector<uint8_t> EncodeBmp(const Canvas& c)
{
    // BMP rows are padded to a multiple of four bytes: a width of 207 needs 621 bytes and takes
    // 624.
    const uint32_t row = uint32_t((c.width * 3 + 3) / 4 * 4);
    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    // File size: 14 bytes of file header, 40 of info header, then the rows. A 207 x 45 picture
    // gives 54 + 624 * 45 = 28134.
    PutLe(out, 54 + row * uint32_t(c.height), 4);
    PutLe(out, 0, 4);
    PutLe(out, 54, 4);
    PutLe(out, 40, 4);
    PutLe(out, uint32_t(c.width), 4);
    PutLe(out, uint32_t(c.height), 4);
    PutLe(out, 1, 2);
    PutLe(out, 24, 2);
    PutLe(out, 0, 4);
    PutLe(out, row * uint32_t(c.height), 4);
    PutLe(out, 2835, 4);
    PutLe(out, 2835, 4);
    // The two palette counts, zero for 24-bit pixels, complete the 40-byte header.
    out.resize(out.size() + 8, 0);
    // A positive height in the header means the bottom row comes first. Alpha is dropped, as the
    // format has no room for it here.
    for (int y = c.height - 1; y >= 0; --y) {
        const size_t start = out.size();
        for (int x = 0; x < c.width; ++x) {
            const uint32_t p = c.pixels[size_t(y) * size_t(c.width) + size_t(x)];
            out.push_back(uint8_t(p));
            out.push_back(uint8_t(p >> 8));
            out.push_back(uint8_t(p >> 16));
        }
        out.resize(start + row, 0);
    }
    return out;
}

// An icon with one 32-bit image (bottom-up pixels and an AND mask).
std::vector<uint8_t> EncodeIco(const Canvas& c)
{
    // The mask has one bit a pixel, with rows rounded up to 32 bits: width 32 takes 4 bytes, width
    // 33 takes 8.
    const uint32_t maskRow = uint32_t((c.width + 31) / 32 * 4);
    // Info header, colour pixels and mask: 40 + 4096 + 128 = 4264 bytes for a 32 x 32 icon.
    const uint32_t size = 40 + uint32_t(c.width * c.height * 4) + maskRow * uint32_t(c.height);
    std::vector<uint8_t> out;
    PutLe(out, 0, 2);
    PutLe(out, 1, 2);
    PutLe(out, 1, 2);
    // The directory stores a side in one byte, where 0 stands for 256, so a side must not exceed
    // 256.
    out.push_back(uint8_t(c.width));
    out.push_back(uint8_t(c.height));
    out.push_back(0);
    out.push_back(0);
    PutLe(out, 1, 2);
    PutLe(out, 32, 2);
    PutLe(out, size, 4);
    // The image data starts after the 6-byte header and one 16-byte directory entry.
    PutLe(out, 22, 4);
    PutLe(out, 40, 4);
    PutLe(out, uint32_t(c.width), 4);
    // Icons give twice the height here, as it counts the colour rows and the mask rows together.
    PutLe(out, uint32_t(c.height * 2), 4);
    PutLe(out, 1, 2);
    PutLe(out, 32, 2);
    PutLe(out, 0, 4);
    PutLe(out, uint32_t(c.width * c.height * 4) + maskRow * uint32_t(c.height), 4);
    out.resize(out.size() + 16, 0);
    for (int y = c.height - 1; y >= 0; --y)
        for (int x = 0; x < c.width; ++x)
            PutLe(out, c.pixels[size_t(y) * size_t(c.width) + size_t(x)], 4);
    for (int y = c.height - 1; y >= 0; --y) {
        std::vector<uint8_t> bits(maskRow, 0);
        // A set mask bit marks a fully transparent pixel. The leftmost pixel is the high bit: x =
        // 10 sets 0x20 in byte 1.
        for (int x = 0; x < c.width; ++x)
            if ((c.pixels[size_t(y) * size_t(c.width) + size_t(x)] >> 24) == 0)
                bits[size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
        out.insert(out.end(), bits.begin(), bits.end());
    }
    return out;
}

// Creates the parent folder first; the result of that is not looked at, since the write itself
// then fails and reports the path. A path without a slash needs no folder.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error)
{
    const size_t slash = path.find_last_of('/');
    if (slash != std::string::npos)
        platform::CreateDirectories(path.substr(0, slash));
    if (platform::WriteWholeFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())))
        return true;
    if (error)
        *error = "cannot write " + path;
    return false;
}

// A seed from the name's bytes (FNV-1a), the same on every machine.
uint32_t SeedOf(const std::string& name)
{
    // Reading the bytes as unsigned char keeps the GBK bytes above 127 alike on compilers with
    // signed and unsigned char; the multiplication wraps modulo 2^32.
    uint32_t h = 2166136261u;
    for (unsigned char c : name)
        h = (h ^ c) * 16777619u;
    return h;
}

// Returns false so that a caller can set the reason and leave in one statement. A null error is
// accepted.
bool Fail(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
    return false;
}

// The skin ini of the program folder: the wait bar's background beside it and the shared
// colours (red, green, blue in decimal), the defaults but for the title, which stands on
// the dark top bar drawn here.
const char kSkinIni[] =
    "[BitmapResource]\r\n"
    "CommDlgBK=waitbar.bmp\r\n"
    "[CommColors]\r\n"
    "AdvHeader=8 88 53\r\n"
    "AdvText=0 0 0\r\n"
    "AdvBk=225 241 229\r\n"
    "AdvGrid=216 230 217\r\n"
    "PlayerViewHeader=0 0 0\r\n"
    "PlayerViewText=0 0 0\r\n"
    "TitleText=255 255 255\r\n"
    "WaitBarfg=46 70 26\r\n"
    "WaitBarbg=115 148 66\r\n";

}  // namespace

bool GenerateResources(const std::string& programDir, const std::string& hallDir, std::string* error)
{
    Captions captions;
    if (!captions.Ready())
        return Fail(error, "no glyph rasteriser: the CJK fonts are needed for captions");
    // Indexing creates a writer at the first entry of a package. Only the names in PackageNames
    // are written below, so a package missing there would be filled and dropped without an error.
    std::map<std::string, zqrtool::PackageWriter> packages;
    for (const Entry& e : Manifest()) {
        std::vector<uint8_t> bytes;
        std::string extension;
        if (e.kind == EntryKind::Image) {
            if (!e.file.empty()) {
                const Canvas canvas = DrawEntry(e, captions);
                const std::string root = e.hall ? hallDir : programDir;
                const std::string& f = e.file;
                std::vector<uint8_t> file;
                // The length test keeps the start position of compare valid; a name with neither
                // ending becomes a PNG.
                if (f.size() > 4 && f.compare(f.size() - 4, 4, ".bmp") == 0)
                    file = EncodeBmp(canvas);
                else if (f.size() > 4 && f.compare(f.size() - 4, 4, ".ico") == 0)
                    file = EncodeIco(canvas);
                else
                    file = zqrtool::EncodePng(ToRgba(canvas));
                if (!WriteFile(root + "/" + f, file, error))
                    return false;
                continue;
            }
            if (!EncodeImage(e, captions, &bytes, error))
                return Fail(error, "cannot encode " + platform::GbkToUtf8(e.name));
            extension = ".pps";
        } else if (e.kind == EntryKind::Sound) {
            // Voice entries are spoken from their caption. The others are synthesised with a seed
            // from the name, so renaming a sound changes its seed.
            bytes = EncodeWav(e.voice ? SpeakCall(e.caption, e.woman)
                                      : Synthesise(e.recipe, SeedOf(e.name)));
            extension = ".wav";
        } else if (e.kind == EntryKind::Music) {
            bytes = MusicLoop();
            extension = ".mid";
        } else {
            bytes = EmoteIndex();
            extension = ".txt";
        }
        // The extension is part of the key, so the same name may serve a picture and a sound in
        // one package, or recur in another package.
        if (!packages[e.package].AddBytesAs(e.name + extension, std::move(bytes)))
            return Fail(error, "a name is in the manifest twice: " + platform::GbkToUtf8(e.name));
    }
    const std::string ini = kSkinIni;
    if (!WriteFile(programDir + "/skins/skin.ini", std::vector<uint8_t>(ini.begin(), ini.end()), error))
        return false;
    for (const std::string& name : PackageNames()) {
        const std::string path = programDir + "/skins/" + platform::GbkToUtf8(name) + ".zqr";
        platform::CreateDirectories(programDir + "/skins");
        if (!packages[name].WriteTo(path))
            return Fail(error, "cannot write " + path);
    }
    return true;
}

// Draws the chosen entries, cuts their frame stacks into rows, places those rows and pastes them
// on a sheet of the size found. Placement comes before the sheet is created because its size
// depends on it.
bool WriteContactSheet(const std::string& pngPath, std::string* error)
{
    Captions captions;
    if (!captions.Ready())
        return Fail(error, "no glyph rasteriser");
    std::vector<Canvas> cells;
    for (const Entry& e : Manifest()) {
        const bool wanted = (e.art == Art::CardFace && e.width == 71) || (e.art == Art::CardFaceAlt && e.width == 71) ||
                            (e.art == Art::CardBack && e.width == 71) || e.art == Art::Button ||
                            (e.art == Art::Emote && e.frames > 1);
        if (!wanted || !e.file.empty())
            continue;
        const Canvas all = DrawEntry(e, captions);
        // The frames side by side, as many to a cell as fit in the sheet's width.
        const int perRow = std::max(1, std::min(e.frames, 1580 / (e.width + 1)));
        // A 71-pixel card fits 1580 / 72 = 21 times, so 54 faces make cells of 21, 21 and 12.
        for (int first = 0; first < e.frames; first += perRow) {
            const int count = std::min(perRow, e.frames - first);
            Canvas row(e.width * count, e.height);
            // Copies pixels straight, alpha included; frame first + f begins at row (first + f) *
            // height of the stack.
            for (int f = 0; f < count; ++f)
                for (int y = 0; y < e.height; ++y)
                    for (int x = 0; x < e.width; ++x)
                        row.At(f * e.width + x, y) =
                            all.pixels[size_t((first + f) * e.height + y) * size_t(e.width) + size_t(x)];
            cells.push_back(std::move(row));
        }
    }
    // Rows of cells up to 1600 pixels wide on a grey ground.
    const int maxWidth = 1600, gap = 4;
    int x = gap, y = gap, rowHeight = 0, width = 0;
    std::vector<std::pair<int, int>> at;
    for (const Canvas& c : cells) {
        // The second test keeps a cell that is too wide by itself at the start of its row instead
        // of opening an empty row before it.
        if (x + c.width > maxWidth && x > gap) {
            x = gap;
            y += rowHeight + gap;
            rowHeight = 0;
        }
        at.push_back({x, y});
        x += c.width + gap;
        width = std::max(width, x);
        rowHeight = std::max(rowHeight, c.height);
    }
    // With no cells this is still a valid 1 x 8 picture.
    Canvas sheet(std::max(width, 1), y + rowHeight + gap, 0xFF808080u);
    for (size_t i = 0; i < cells.size(); ++i)
        sheet.Paste(cells[i], at[i].first, at[i].second);
    return WriteFile(pngPath, zqrtool::EncodePng(ToRgba(sheet)), error);
}

}  // namespace resgen
