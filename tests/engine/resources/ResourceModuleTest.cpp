/*
 * Drives a resource module from loose files, folders, package files, packages in memory and plain
 * blocks, then checks which name keys appear and which bytes come back. Registration makes a
 * record under a key built from the file name, and the first read fills its buffer, except for
 * memory packages, whose bytes are taken in at registration. Later calls share that record, so the
 * order of adding, reading, releasing and freeing decides the outcome. Files are written under a
 * temporary folder, while the module gets names relative to it. The last two tests run a module
 * owned by a core, which adds messages, a notice queue and a log file.
 */
#include "engine/resources/ResourceModule.h"

#include "engine/core/EngineFiles.h"
#include "engine/resources/ExtensionKindTable.h"
#include "engine/core/GameCore.h"
#include "platform/Files.h"
#include "tests/support/TempFolder.h"
#include "tools/zqrtool/PackageWriter.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using testing_support::TempFolder;

// An ASSERT leaves just the function it stands in, so a failed write is reported but the calling
// test carries on. The return type must stay void for the macro to compile.
void Write(const std::string& disk, std::string_view bytes)
{
    ASSERT_TRUE(platform::WriteWholeFile(disk, bytes));
}

// A string literal passed here goes through a string_view, which stops at the first NUL, so the
// result carries no terminator and member contents cannot hold a zero byte.
std::vector<uint8_t> Bytes(std::string_view text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

// The view borrows the vector's storage. Passing a temporary, as in AsText(Package(...)), works
// because the temporary lives until the enclosing Write call has returned.
std::string_view AsText(const std::vector<uint8_t>& bytes)
{
    return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Builds a package image in memory with its entries in the order given, which the tests that patch
// entry 0 or entry 1 by position rely on. It returns a value, so it uses EXPECT where Write uses
// ASSERT.
std::vector<uint8_t> Package(std::initializer_list<std::pair<const char*, const char*>> members)
{
    zqrtool::PackageWriter writer;
    for (const auto& [path, bytes] : members)
        EXPECT_TRUE(writer.AddBytesAs(path, Bytes(bytes)));
    std::vector<uint8_t> out;
    EXPECT_TRUE(writer.Build(&out));
    return out;
}

class ResourceModuleTest : public testing::Test {
protected:
    // Members are destroyed in reverse order, so the module goes before the folder its files live
    // in. Keep this order when adding fields.
    TempFolder home{true};
    ResourceModule module;
};

TEST_F(ResourceModuleTest, LooseFilesAreReadOnFirstUse)
{
    Write(home / "ten.bin", "0123456789");
    NameKey key;
    module.AddFile(&key, "ten.bin");
    EXPECT_EQ(key, NameKey("ten.bin"));
    EXPECT_EQ(module.HasResource(key), 1);
    const uint8_t* data = module.GetResourceData(key);
    ASSERT_NE(data, nullptr);
    // The literal has ten digits and its own terminator, so comparing 11 bytes checks that a zero
    // follows the contents. The record's length below stays 10 and leaves that byte out.
    EXPECT_EQ(std::memcmp(data, "0123456789", 11), 0);  // with its NUL
    ResourceRecord* record = module.LoadResource(key);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->length, 10u);
    EXPECT_EQ(record->flags, 0x11u);
    // Both calls hand out the same buffer: the second finds the bytes already read and does not
    // read the file again.
    EXPECT_EQ(record->data.get(), data);

    // A caller takes the bytes over; a later read reads them again.
    std::unique_ptr<uint8_t[]> taken = std::move(record->data);
    // The file changes after the record lost its buffer, so getting the new letters proves a fresh
    // read and not a kept copy.
    Write(home / "ten.bin", "abcdefghij");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(module.GetResourceData(key))), "abcdefghij");
}

TEST_F(ResourceModuleTest, NamesKindsAndKeys)
{
    Write(home / "ICON.PNG", "a");
    Write(home / "icon.png", "b");
    Write(home / "notes.TXT", "c");
    Write(home / "map.dat", "d");
    NameKey upper, lower, notes, map, named;
    module.AddFile(&upper, "ICON.PNG");
    module.AddFile(&lower, "icon.png");
    module.AddFile(&notes, "notes.TXT");
    module.AddFile(&map, "map.dat");
    module.AddFile(&named, "map.dat", "Chart");
    // The stem keeps its case, while the extension is matched without regard to case and replaced
    // by its kind: .PNG and .png both end in .imge. An extension with no kind, such as .dat, stays
    // as it is.
    EXPECT_EQ(upper, NameKey("ICON.imge"));
    EXPECT_EQ(lower, NameKey("icon.imge"));
    EXPECT_NE(upper, lower);
    EXPECT_EQ(notes, NameKey("notes.text"));
    // The key of a text file ends in .text, yet its kind hash is that of .txt. Images differ:
    // there both the key and the kind hash use .imge.
    EXPECT_EQ(module.LoadResource(notes)->kindHash, RsHash(".txt"));
    EXPECT_EQ(module.LoadResource(upper)->kindHash, RsHash(".imge"));
    EXPECT_EQ(module.LoadResource(upper)->extensionHash, RsHash(".png"));
    EXPECT_EQ(map, NameKey("map.dat"));
    // The given name replaces just the stem; the extension still comes from the file, so Chart and
    // map.dat give Chart.dat.
    EXPECT_EQ(named, NameKey("Chart.dat"));
    EXPECT_EQ(*module.GetResourceData(lower), 'b');

    // Starts out non-zero so that the check below proves a failed AddFile clears the key and does
    // not merely leave it alone.
    NameKey missing{1, 2, 3};
    module.AddFile(&missing, "absent.png");
    EXPECT_TRUE(missing.IsZero());
    EXPECT_EQ(module.GetResourceData(NameKey("absent.imge")), nullptr);
    EXPECT_EQ(module.LoadResource(NameKey("nothing")), nullptr);
}

TEST_F(ResourceModuleTest, LooseFileReplacesButPackageMemberDoesNot)
{
    ASSERT_TRUE(platform::CreateDirectories(home / "old"));
    Write(home / "old/Button.png", "old");
    Write(home / "Button.png", "new");
    NameKey key;
    // The folder is no part of the key, so both paths give Button.imge and the second call meets
    // the record of the first.
    module.AddFile(&key, "old/Button.png");
    module.AddFile(&key, "Button.png");
    EXPECT_EQ(module.GetOpenFileCount(), 1u);  // the replaced file left the list
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(module.GetResourceData(key))), "new");

    const std::vector<uint8_t> pack = Package({{"Button.png", "member"}, {"Other.png", "other"}});
    // The result counts the package's members, not the records added: Button.png is counted
    // although the loose file keeps its key.
    EXPECT_EQ(module.AddPackageMemory(pack.data(), pack.size()), 2);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(module.GetResourceData(key))), "new");
    // Loose files carry 0x11 in the first test, so the flags tell the two origins apart.
    EXPECT_EQ(module.LoadResource(NameKey("Other.imge"))->flags, 0x21u);
}

TEST_F(ResourceModuleTest, PackageMembersReadLazilyFromTheirFile)
{
    ASSERT_TRUE(platform::CreateDirectories(home / "skins"));
    // The .mid extension maps to the .sound kind, so the key below is bg.sound while the record
    // still remembers .mid in its extension hash.
    Write(home / "skins/frame.zqr", AsText(Package({{"bg.mid", "midi-bytes"}, {"Back.png", "png"}})));
    EXPECT_EQ(module.AddPackageFile("skins/frame.zqr"), 2);
    const NameKey bg("bg.sound");
    ResourceRecord* record = module.LoadResource(bg);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(record->data.get())), "midi-bytes");
    EXPECT_EQ(record->extensionHash, RsHash(".mid"));
    EXPECT_EQ(record->kindHash, RsHash(".sound"));
    // Two members are registered but they share one package file, so the list holds a single
    // entry.
    EXPECT_EQ(module.GetOpenFileCount(), 1u);

    // Release closes the package file: read bytes stay, unread members have nothing to read.
    module.Release();
    EXPECT_EQ(module.GetOpenFileCount(), 0u);
    EXPECT_NE(module.GetResourceData(bg), nullptr);
    EXPECT_EQ(module.GetResourceData(NameKey("Back.imge")), nullptr);
    // Being registered and being readable are separate: the record of the unread member survives
    // the release, but its data can no longer be fetched.
    EXPECT_EQ(module.HasResource(NameKey("Back.imge")), 1);
}

TEST_F(ResourceModuleTest, ZeroLengthMemberReadsTheRestOfThePackage)
{
    std::vector<uint8_t> pack = Package({{"a.txt", "abc"}, {"b.txt", "tail"}});
    // Entry 0's length becomes 0: it reads from its offset to the end of the package file.
    for (int i = 0; i < 4; ++i)
        pack[176 + 16 + i] = 0;
    Write(home / "p.zqr", AsText(pack));
    module.AddPackageFile("p.zqr");
    ResourceRecord* r = module.LoadResource(NameKey("a.text"));
    ASSERT_NE(r, nullptr);
    // The contents lie one after the other, so from the start of a.txt there are 3 + 4 = 7 bytes
    // to the end.
    EXPECT_EQ(r->length, 7u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r->data.get())), "abctail");
}

TEST_F(ResourceModuleTest, ShortReadsGiveNothing)
{
    const std::vector<uint8_t> pack = Package({{"a.txt", "abc"}, {"b.txt", "0123456789"}});
    Write(home / "p.zqr", AsText(pack));
    module.AddPackageFile("p.zqr");
    // The package shrinks after it was registered.
    Write(home / "p.zqr", AsText(std::vector<uint8_t>(pack.begin(), pack.end() - 4)));
    // Cutting four bytes leaves 6 of the 10 that b.txt claims. A partial read yields null, not a
    // shortened buffer, and a.txt in front of the cut still reads.
    EXPECT_EQ(module.GetResourceData(NameKey("b.text")), nullptr);
    EXPECT_NE(module.GetResourceData(NameKey("a.text")), nullptr);
    // A loose file removed after registration.
    Write(home / "gone.txt", "x");
    NameKey key;
    module.AddFile(&key, "gone.txt");
    ASSERT_TRUE(platform::RemoveFile(home / "gone.txt"));
    // Registration had succeeded, so the failure shows up at the first read, as a null record.
    EXPECT_EQ(module.LoadResource(key), nullptr);
}

TEST_F(ResourceModuleTest, DamagedPackagesRegisterOnlyWhatLiesInside)
{
    std::vector<uint8_t> pack = Package({{"a.txt", "abc"}, {"b.txt", "def"}, {"c.txt", "ghi"}});
    // This is the highest byte of a little-endian 32-bit offset, so the offset becomes at least
    // 0x7f000000, about two thousand million.
    pack[176 + 32 + 12 + 3] = 0x7f;  // b's offset far past the end
    // The damaged member is still counted in the 3, so the return value does not say how many keys
    // exist; HasResource does.
    EXPECT_EQ(module.AddPackageMemory(pack.data(), pack.size()), 3);
    EXPECT_EQ(module.HasResource(NameKey("a.text")), 1);
    EXPECT_EQ(module.HasResource(NameKey("b.text")), 0);
    EXPECT_EQ(module.HasResource(NameKey("c.text")), 1);

    // The counts say more entries than the image holds.
    std::vector<uint8_t> cut(pack.begin(), pack.begin() + 176 + 32);
    EXPECT_EQ(module.AddPackageMemory(cut.data(), cut.size()), 0);
    std::vector<uint8_t> empty = Package({});
    EXPECT_EQ(module.AddPackageMemory(empty.data(), empty.size()), 0);
}

TEST_F(ResourceModuleTest, MemoryPackagesAreCopiedAtOnce)
{
    auto pack = std::make_unique<std::vector<uint8_t>>(Package({{"Tip.txt", "hello"}}));
    EXPECT_EQ(module.AddPackageMemory(pack->data(), pack->size()), 1);
    // The image is gone before the first read, so the text can only come from a copy made during
    // AddPackageMemory. The record therefore has no file behind it.
    pack.reset();  // the caller frees the image
    ResourceRecord* r = module.LoadResource(NameKey("Tip.text"));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->file, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r->data.get())), "hello");
}

TEST_F(ResourceModuleTest, FoldersRegisterTheirFilesOnly)
{
    ASSERT_TRUE(platform::CreateDirectories(home / "res/sub"));
    Write(home / "res/one.png", "1");
    Write(home / "res/\xE7\x89\x8C.ogg", "2");  // a UTF-8 name on disk: 牌
    Write(home / "res/sub/deep.png", "3");
    // Counts the two files directly in the folder; deep.png one level down is neither counted nor
    // registered.
    EXPECT_EQ(module.AddFolder("res"), 2);
    EXPECT_EQ(module.HasResource(NameKey("one.imge")), 1);
    EXPECT_EQ(*module.GetResourceData(NameKey("牌.sound")), '2');  // keyed by the GBK name
    EXPECT_EQ(module.HasResource(NameKey("deep.imge")), 0);
    // A closing backslash is accepted, and adding the same folder again counts its files again
    // even though their keys exist.
    EXPECT_EQ(module.AddFolder("res\\"), 2);
    EXPECT_EQ(module.AddFolder("missing"), 0);
    NameKey folder{1, 2, 3};
    module.AddFile(&folder, "res/sub");  // a folder is no file
    EXPECT_TRUE(folder.IsZero());
}

// Names no Windows program would write: bytes that are no UTF-8, a backslash inside a
// name, names that differ only in case, an empty file. Each is registered and reads
// back its own bytes.
TEST_F(ResourceModuleTest, FolderFilesWithOddNamesReadTheirOwnBytes)
{
    ASSERT_TRUE(platform::CreateDirectories(home / "odd"));
    struct Case {
        const char* diskName;
        const char* key;
        const char* bytes;
    } cases[] = {
        {"\xff\xfe.bin", nullptr, "not utf-8"},
        {"a\\b.png", "b.imge", "backslash"},
        {"Up.png", "Up.imge", "upper"},
        {"up.png", "up.imge", "lower"},
        {"empty.bin", "empty.bin", ""},
    };
    for (const Case& c : cases)
        Write(home / "odd/" + c.diskName, c.bytes);
    EXPECT_EQ(module.AddFolder("odd"), 5);
    for (const Case& c : cases) {
        if (c.key == nullptr)
            continue;
        ResourceRecord* record = module.LoadResource(NameKey(c.key));
        ASSERT_NE(record, nullptr) << c.key;
        // Built with an explicit length, so the empty file compares as an empty string: it still
        // has a record, with length 0.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(record->data.get()), record->length), c.bytes) << c.key;
    }
    // Five different keys: had two names fallen onto one key, the count would be lower.
    EXPECT_EQ(module.GetResourceCount(), 5u);
}

TEST_F(ResourceModuleTest, FreeingForgetsAndClosesOwnFiles)
{
    Write(home / "a.png", "a");
    NameKey key;
    module.AddFile(&key, "a.png");
    module.GetResourceData(key);
    // Just the file name matters here too: the folder somewhere does not exist, yet the path leads
    // to the key of a.png.
    module.FreeResourceByPath("somewhere\\a.png");
    EXPECT_EQ(module.HasResource(key), 0);
    EXPECT_EQ(module.GetOpenFileCount(), 0u);
    module.FreeResource(key);  // not registered: nothing

    NameKey block;
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[3]{'x', 'y', 'z'});
    // The move hands the block to the module. There is no file behind it; the name serves solely
    // to make the key, with .txt turned into .text as for files.
    module.AddData(&block, "made.txt", std::move(bytes), 3);
    EXPECT_EQ(block, NameKey("made.text"));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(module.GetResourceData(block))), "xyz");
    module.FreeResource(block);
    EXPECT_EQ(module.HasResource(block), 0);
}

TEST_F(ResourceModuleTest, MessagesThroughTheCore)
{
    GameCore core;
    // The core takes ownership, so the test gets its pointer back through FindModule. This is a
    // separate instance from the fixture's module, which stays unused here.
    ASSERT_EQ(core.LoadModule(std::make_unique<ResourceModule>(), 1, 1), CORVANE_RETURN_OK);
    auto* resources = static_cast<ResourceModule*>(core.FindModule(CORVANE_MODULE_RESOURCE));
    ASSERT_NE(resources, nullptr);
    EXPECT_STREQ(resources->GetName(), "ResourceModule");
    Write(home / "a.png", "a");
    ASSERT_TRUE(platform::CreateDirectories(home / "dir"));
    Write(home / "dir/b.png", "b");
    Write(home / "p.zqr", AsText(Package({{"c.png", "c"}})));
    const std::vector<uint8_t> image = Package({{"d.png", "d"}});

    // The answers differ by message: adding a file gives 0 even on success, while folders and
    // packages give the number of files or members.
    EXPECT_EQ(resources->OnMessage(CORVANE_MSG_RES_ADD_FILE, MessageData("a.png"), 0), 0);
    EXPECT_EQ(resources->OnMessage(CORVANE_MSG_RES_ADD_FOLDER, MessageData("dir"), 0), 1);
    EXPECT_EQ(resources->OnMessage(CORVANE_MSG_RES_ADD_PACKAGE, MessageData("p.zqr"), 0), 1);
    // A memory package needs both parameters: the image address in the first and its size in bytes
    // in the second.
    EXPECT_EQ(resources->OnMessage(CORVANE_MSG_RES_ADD_PACKAGE_MEMORY, MessageData(image.data()),
                                   uint32_t(image.size())),
              1);
    EXPECT_EQ(resources->OnMessage(9999, 0, 0), CORVANE_RETURN_OK);
    // A send answers 0 although the work is done.
    EXPECT_EQ(core.SendEngineMessage(CORVANE_MODULE_RESOURCE, CORVANE_MSG_RES_ADD_FILE, MessageData("a.png"), 0), 0);
    for (const char* name : {"a.imge", "b.imge", "c.imge", "d.imge"})
        EXPECT_EQ(resources->HasResource(NameKey(name)), 1) << name;
}

TEST_F(ResourceModuleTest, FailedPackagesAreLoggedAndNoticed)
{
    GameCore core;
    ASSERT_EQ(core.LoadModule(std::make_unique<ResourceModule>(), 1, 1), CORVANE_RETURN_OK);
    auto* resources = static_cast<ResourceModule*>(core.FindModule(CORVANE_MODULE_RESOURCE));
    EXPECT_EQ(resources->AddPackageFile("nowhere.zqr"), 0);
    const uint8_t junk[8] = {};
    EXPECT_EQ(resources->AddPackageMemory(junk, sizeof junk), 0);
    // Each failed package queues one message, the missing file first and the junk image second, so
    // the front one names nowhere.zqr.
    ASSERT_EQ(core.GetQueuedMessages().size(), 2u);
    const ModuleMessage& notice = core.GetQueuedMessages().front();
    EXPECT_EQ(notice.target, CORVANE_MODULE_NOTICE);
    EXPECT_EQ(notice.type, CORVANE_NOTICE_MODULE_FAULT);
    EXPECT_STREQ(MessagePointer<const char>(notice.data), "资源包nowhere.zqr加载失败!");

    bool logged = false;
    for (const std::string& name : platform::ListDirectory(home.Path()))
        if (name.rfind("Game", 0) == 0 && name.find(".log") != std::string::npos) {
            std::string text;
            ASSERT_TRUE(platform::ReadWholeFile(home / name, text));
            logged = text.find("资源包nowhere.zqr加载失败!") != std::string::npos;
        }
    EXPECT_TRUE(logged);
}

}  // namespace
