/*
 * Checks the generated pictures, sounds and texts through the same resource module and decoder
 * that the engine uses. The fixture opens the packages the build made, and most tests look names
 * up in them; one test instead runs the generator twice into fresh folders and compares the bytes.
 * Names are turned into keys before a lookup, and a decoded image has to be freed by the test that
 * opened it. The expected contents come from the manifest, the phrase tables and a short list of
 * checksums.
 */
#include "tools/resgen/Generator.h"

#include "engine/resources/ImageRecord.h"
#include "engine/resources/PpsCodec.h"
#include "engine/resources/ResourceModule.h"
#include "game/PhraseTables.h"
#include "platform/Files.h"
#include "platform/TextCodec.h"
#include "tests/support/TempFolder.h"
#include "tools/resgen/Manifest.h"
#include "tools/zqrtool/ImageConvert.h"
#include "tools/zqrtool/PngFile.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using testing_support::TempFolder;

const std::string kProgram = ZABRIK_RESGEN_PROGRAM_DIR;
const std::string kHall = ZABRIK_RESGEN_HALL_DIR;

// Every file under a folder, by its path relative to it, with its bytes.
void ReadTree(const std::string& root, const std::string& relative, std::map<std::string, std::string>& out)
{
    // Root and relative are joined without a separator, so root has to end in a slash, as relative
    // does in the recursive call.
    for (const std::string& name : platform::ListDirectory(root + relative)) {
        // Following these two entries would make the recursion run in circles or climb out of the
        // folder.
        if (name == "." || name == "..")
            continue;
        const std::string path = relative + name;
        if (platform::PathExists(root + path, true)) {
            ReadTree(root, path + "/", out);
        } else {
            std::string bytes;
            ASSERT_TRUE(platform::ReadWholeFile(root + path, bytes)) << path;
            out[path] = std::move(bytes);
        }
    }
}

// A resource module over the packages the build generated.
class ResourceGeneratorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const std::string& package : resgen::PackageNames()) {
            // Package names are held in GBK. The path is put together in UTF-8 and then converted
            // as a whole, because the module is given its paths in GBK.
            const std::string path = kProgram + "/skins/" + platform::GbkToUtf8(package) + ".zqr";
            // A package that adds no entries stops the set-up here, before a test reports its
            // names one by one as missing.
            ASSERT_GT(resources.AddPackageFile(platform::Utf8ToGbk(path)), 0) << path;
        }
    }
    bool Has(const std::string& nameWithExtension)
    {
        // The extension takes part in making the key, so it must be given along with the name.
        return resources.HasResource(ResourceModule::KeyOfPath(nameWithExtension)) != 0;
    }
    // The decoded image of a name; false when it does not open.
    bool Open(const std::string& name, ImageRecord* image)
    {
        ResourceRecord* record = resources.LoadResource(ResourceModule::KeyOfPath(name + ".pps"));
        if (record == nullptr)
            return false;
        const uint8_t* bytes = resources.GetResourceData(ResourceModule::KeyOfPath(name + ".pps"));
        *image = ImageRecord{};
        // After a success the image holds pixels of its own, which the caller releases with
        // FreeImageRecord.
        return bytes && LoadPps(bytes, record->length, image) != 0;
    }
    ResourceModule resources;
};

TEST_F(ResourceGeneratorTest, SameSourcesGiveSameBytes)
{
    TempFolder first, second;
    std::string error;
    ASSERT_TRUE(resgen::GenerateResources(first / "program", first / "hall", &error)) << error;
    ASSERT_TRUE(resgen::GenerateResources(second / "program", second / "hall", &error)) << error;
    std::map<std::string, std::string> a, b;
    ReadTree(first.Path(), "", a);
    ReadTree(second.Path(), "", b);
    // Two empty trees would also be equal, so a minimum number of files is asked for first.
    EXPECT_GT(a.size(), 30u);
    // Equal counts, together with finding each path of the first tree in the second, show that
    // neither run made a file the other did not.
    ASSERT_EQ(a.size(), b.size());
    for (const auto& [path, bytes] : a) {
        ASSERT_TRUE(b.count(path)) << path;
        // Compared inside EXPECT_TRUE so that a failure prints the path and not the whole binary
        // content.
        EXPECT_TRUE(bytes == b[path]) << path << " differs between two runs";
    }
}

// Walks the manifest along two paths: an entry with a file name is read from disk, and one without
// is looked up in the packages. Pictures are also compared with the size the manifest promises.
TEST_F(ResourceGeneratorTest, EveryManifestEntryOpens)
{
    std::set<std::string> names;
    for (const resgen::Entry& e : resgen::Manifest()) {
        const std::string shown = platform::GbkToUtf8(e.name);
        if (e.file.empty()) {
            // The insertion reports false for a name that is already there. Entries with a file of
            // their own are left out, so they may share a name with a packaged one.
            EXPECT_TRUE(names.insert(e.name).second) << shown << " is in two places";
        }
        if (!e.file.empty()) {
            std::string bytes;
            ASSERT_TRUE(platform::ReadWholeFile((e.hall ? kHall : kProgram) + "/" + e.file, bytes)) << e.file;
            // The length is tested first, because size() - 4 would wrap around for a shorter name.
            if (e.file.size() > 4 && e.file.compare(e.file.size() - 4, 4, ".png") == 0) {
                zqrtool::RgbaImage picture;
                int frames = 0;
                std::vector<uint32_t> delays;
                std::string error;
                ASSERT_TRUE(zqrtool::DecodePicture(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                                   &picture, &frames, &delays, &error))
                    << e.file << ": " << error;
                EXPECT_EQ(int(picture.width), e.width) << e.file;
                EXPECT_EQ(int(picture.height), e.height) << e.file;
            }
            // A file on disk is not in the packages, so the lookup by kind below does not apply to
            // it.
            continue;
        }
        switch (e.kind) {
        case resgen::EntryKind::Image: {
            ImageRecord image{};
            ASSERT_TRUE(Open(e.name, &image)) << shown;
            EXPECT_EQ(image.width, e.width) << shown;
            EXPECT_EQ(image.height, e.height) << shown;
            EXPECT_EQ(image.frameCount, e.frames) << shown;
            FreeImageRecord(&image);
            break;
        }
        case resgen::EntryKind::Sound:
        case resgen::EntryKind::Music:
            // Played as ".ogg", ".mp3" or ".mid": the same ".sound" key.
            EXPECT_TRUE(Has(e.name + ".ogg")) << shown;
            break;
        case resgen::EntryKind::Text:
            EXPECT_TRUE(Has(e.name + ".txt")) << shown;
            break;
        }
    }
    std::string ini;
    ASSERT_TRUE(platform::ReadWholeFile(kProgram + "/skins/skin.ini", ini));
    EXPECT_NE(ini.find("[CommColors]"), std::string::npos);
    // Names keep the spelling the client asks for.
    for (const char* name : {"btnRemaind", "digiti_Clock", "TablePatten"})
        EXPECT_TRUE(names.count(name)) << name;
    EXPECT_TRUE(Has("snd_ArrageTable.wav"));
    // The same sound is asked for with a capital and with a small first letter, and both spellings
    // must lead to a resource.
    EXPECT_TRUE(Has("Snd_msg.wav"));
    EXPECT_TRUE(Has("snd_msg.wav"));
    EXPECT_TRUE(Has("Rep_Rrogressbar.pps"));
    EXPECT_TRUE(Has("snd_score.mp3"));
    EXPECT_TRUE(Has("default.mid"));
}

// Collects the calls from three sources, the generator's list, the voiced phrases and the short
// calls, and then looks each of them up once for the woman's voice and once for the man's.
TEST_F(ResourceGeneratorTest, EveryCallAndPhraseHasBothVoices)
{
    std::vector<std::string> calls = resgen::VoiceCalls();
    EXPECT_EQ(calls.size(), 66u);
    for (std::string_view phrase : VoicedPhrases)
        calls.push_back(std::string(phrase));
    // An empty entry is skipped, since it would ask for a name that ends right after the voice
    // prefix.
    for (std::string_view call : ShortCalls)
        if (!call.empty())
            calls.push_back(std::string(call));
    for (const std::string& call : calls)
        for (const char* voice : {"woman_jw_", "man_jw_"})
            EXPECT_TRUE(Has(voice + call + ".ogg")) << voice << platform::GbkToUtf8(call);
    // The empty short call has no file: a missing call is not heard.
    EXPECT_FALSE(Has("woman_jw_.ogg"));
    // Different calls sound different; the woman's voice is not the man's.
    const uint8_t* two = resources.GetResourceData(ResourceModule::KeyOfPath("man_jw_2.ogg"));
    const uint8_t* three = resources.GetResourceData(ResourceModule::KeyOfPath("man_jw_3.ogg"));
    const uint8_t* woman = resources.GetResourceData(ResourceModule::KeyOfPath("woman_jw_2.ogg"));
    ASSERT_TRUE(two && three && woman);
    // The 64 bytes compared start 44 bytes in, because the beginnings of two files may be alike
    // even when their sounds differ.
    EXPECT_NE(std::memcmp(two + 44, three + 44, 64), 0);
    EXPECT_NE(std::memcmp(two + 44, woman + 44, 64), 0);
}

TEST_F(ResourceGeneratorTest, TheEmoteIndexHolds77EntriesWhosePicturesExist)
{
    const NameKey key = ResourceModule::KeyOfPath("表情索引.txt");
    const uint8_t* data = resources.GetResourceData(key);
    ASSERT_NE(data, nullptr);
    // Built from the pointer alone, so the text ends at the first zero byte and the resource has
    // to contain one.
    const std::string text(reinterpret_cast<const char*>(data));
    std::vector<std::pair<std::string, int>> items;
    size_t at = 0;
    // Reads items of the form name=number|. The bar closes an item, so the last one needs it too:
    // for a=0|b=1| the loop takes a=0, moves past the bar, takes b=1 and stops at the end of the
    // text.
    while (at < text.size()) {
        const size_t bar = text.find('|', at);
        ASSERT_NE(bar, std::string::npos);
        const std::string item = text.substr(at, bar - at);
        const size_t equals = item.find('=');
        ASSERT_NE(equals, std::string::npos) << item;
        items.push_back({item.substr(0, equals), std::stoi(item.substr(equals + 1))});
        at = bar + 1;
    }
    ASSERT_EQ(items.size(), 77u);
    for (size_t i = 0; i < items.size(); ++i) {
        // The tag table has one more character in front of the name, which is cut off before the
        // comparison.
        EXPECT_EQ(items[i].first, std::string(EmoteTags[i].substr(1)));
        // The number must equal the item's position, so that it can serve as an index into the tag
        // table.
        EXPECT_EQ(items[i].second, int(i));
        ImageRecord face{};
        ASSERT_TRUE(Open("zqf" + items[i].first, &face)) << platform::GbkToUtf8(items[i].first);
        EXPECT_EQ(face.frameCount, 4);
        FreeImageRecord(&face);
        EXPECT_TRUE(Has("zqfs" + items[i].first + ".pps"));
    }
}

TEST_F(ResourceGeneratorTest, EveryFaceShowsInkInItsIndexColumn)
{
    // In a fanned hand only a strip at each card's left shows: the jokers too must be known there.
    for (const char* name : {"牌正面50x68", "牌正面71x96", "牌正面82x110", "牌正面98x132", "牌正面-71x96"}) {
        ImageRecord image{};
        ASSERT_TRUE(Open(name, &image)) << name;
        const int w = image.width, h = image.height;
        // The frames lie one after another with four bytes a pixel. For 71x96 the 54 frames need
        // 71 * 96 * 4 * 54 = 1472256 bytes, and the loops below would read past a smaller buffer.
        ASSERT_GE(image.byteSize, size_t(w) * h * 4 * 54);
        for (int frame = 0; frame < 54; ++frame) {
            int ink = 0;
            // The first two rows and columns are left out, so that the card's edge does not count
            // as ink. At 71x96 this leaves rows 2 to 47 and columns 2 to 15, which is 644 pixels.
            for (int y = 2; y < h / 2; ++y)
                for (int x = 2; x < std::min(w, 16); ++x) {
                    const uint8_t* px = image.pixels + (size_t(frame) * h * w + size_t(y) * w + x) * 4;
                    // The darkest of the three colour channels decides, so coloured ink counts
                    // like black: pure red has two channels at 0, while white paper has 255 in all
                    // three.
                    ink += std::min({px[0], px[1], px[2]}) < 128 ? 1 : 0;
                }
            EXPECT_GE(ink, 12) << platform::GbkToUtf8(name) << " frame " << frame;
        }
        FreeImageRecord(&image);
    }
}

// Pins three pictures by the CRC of one frame's raw pixels, so that an unintended change in the
// drawing shows up.
TEST_F(ResourceGeneratorTest, CardFacesAndAButtonKeepTheirLookedAtPixels)
{
    // Looked at once (ZABRIK_UPDATE_FIXTURES=1 writes the PNGs to look at); a changed
    // picture writes its PNG into the test's temporary folder.
    struct Case {
        const char* name;
        int frame;
        uint32_t crc;
    } cases[] = {
        {"牌正面71x96", 0, 0x7AA2962Fu},
        {"牌正面71x96", 53, 0xD68C701Bu},
        {"btnThrow", 0, 0xD390291Au},
    };
    const bool update = std::getenv("ZABRIK_UPDATE_FIXTURES") != nullptr;
    for (const Case& c : cases) {
        ImageRecord image{};
        ASSERT_TRUE(Open(c.name, &image)) << c.name;
        const size_t frameBytes = size_t(image.width) * image.height * 4;
        // The frame number counts from 0, so frame 53 needs at least 54 frames in the buffer.
        ASSERT_GE(image.byteSize, frameBytes * size_t(c.frame + 1));
        const uint8_t* pixels = image.pixels + frameBytes * size_t(c.frame);
        const uint32_t crc = uint32_t(crc32(0, pixels, uInt(frameBytes)));
        // The PNG is written before the comparison fails, so the changed picture is there to be
        // looked at. The variable forces this for matching pictures too.
        if (crc != c.crc || update) {
            zqrtool::RgbaImage picture;
            picture.width = image.width;
            picture.height = image.height;
            // Bytes 0 and 2 change places: the record stores blue first and the PNG picture red
            // first. Alpha stays last.
            for (size_t i = 0; i < frameBytes; i += 4)
                picture.pixels.insert(picture.pixels.end(), {pixels[i + 2], pixels[i + 1], pixels[i], pixels[i + 3]});
            const std::vector<uint8_t> png = zqrtool::EncodePng(picture);
            const std::string path = testing::TempDir() + "resgen_" + platform::GbkToUtf8(c.name) + "_" +
                                     std::to_string(c.frame) + ".png";
            platform::WriteWholeFile(path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
        }
        // The message gives the new checksum in hexadecimal, the form in which the table above
        // holds it.
        EXPECT_EQ(crc, c.crc) << platform::GbkToUtf8(c.name) << " frame " << c.frame << ": 0x" << std::hex << crc;
        FreeImageRecord(&image);
    }
}

}  // namespace
