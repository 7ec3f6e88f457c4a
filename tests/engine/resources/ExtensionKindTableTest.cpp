/*
 * Checks how a file path becomes a resource name text, the base name plus the kind found for its
 * lower-cased extension, and how that text feeds NameKey. The expected texts pin the case rules:
 * the base keeps its case while the extension loses it. The last test reads the table through
 * hashes, where an extension without a row answers with its own hash.
 */
#include "engine/resources/ExtensionKindTable.h"

#include "engine/core/EngineFiles.h"
#include "engine/resources/NameKey.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ExtensionKindTable, NameTextsOfFiles)
{
    struct Case {
        const char* path;
        const char* text;
    };
    // Either slash ends the folder part, a name without a dot stays as it is, and an extension
    // without a kind, such as .dat, is kept.
    const Case cases[] = {
        {"skins\\Button.PNG", "Button.imge"}, {"ICON.PNG", "ICON.imge"},    {"icon.png", "icon.imge"},
        {"sound/bg.mid", "bg.sound"},         {"notes.TXT", "notes.text"},  {"map.dat", "map.dat"},
        {"README", "README"},                 {"a.ZQI", "a.ini"},           {"clip.Rmvb", "clip.vedio"},
        {"x.jpeg", "x.imge"},                 {"s.SOUND", "s.sound"},       {"run.lua", "run.script"},
        {"page.aspx", "page.http"},           {"film.swf", "film.flash"},   {"牌面.pps", "牌面.imge"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResourceNameText(c.path), c.text) << c.path;
    EXPECT_NE(NameKey(ResourceNameText("ICON.PNG")), NameKey(ResourceNameText("icon.png")));
    // The second argument replaces the base name, so the path supplies only the kind.
    EXPECT_EQ(ResourceNameText("folder/whatever.png", "Other"), "Other.imge");
}

TEST(ExtensionKindTable, LowerCasingSkipsBothBytesOfATwoByteCharacter)
{
    // The second byte of "丄" (0x81 0x41) is 'A': it stays, the plain 'Z' after it does not.
    ASSERT_EQ(std::string("丄"), "\x81\x41");
    EXPECT_EQ(KindExtension(".丄Z"), ".丄z");
    EXPECT_EQ(ResourceNameText("k.丄Z"), "k.丄z");
    EXPECT_EQ(ResourceNameText("k.丄Z"), std::string("k") + GetExtensionLower("k.丄Z"));
    // The literal is split because \x81 followed directly by 'a' would be read as one longer hex
    // escape.
    EXPECT_NE(NameKey(ResourceNameText("k.丄Z")), NameKey("k.\x81" "az"));
}

TEST(ExtensionKindTable, HashedKindsFollowTheTable)
{
    const auto& rows = ExtensionKindTable::Get().Rows();
    // Rows are addressed by position here, so reordering the table breaks these checks even if
    // lookups still work.
    EXPECT_EQ(rows[0].extensionHash, RsHash(".pps"));
    EXPECT_EQ(rows[31].extensionHash, RsHash(".cgi"));
    EXPECT_EQ(rows[16].kindHash, RsHash(".sound"));
    EXPECT_EQ(KindOfExtension(RsHash(".png")), RsHash(".imge"));
    EXPECT_EQ(KindOfExtension(RsHash(".ogg")), RsHash(".sound"));
    EXPECT_EQ(KindOfExtension(RsHash(".rm")), RsHash(".vedio"));
    // No rows for these: their kind hash is their own hash, unlike their name texts.
    for (const char* ext : {".txt", ".doc", ".ini", ".zqi", ".sound", ".dat"})
        EXPECT_EQ(KindOfExtension(RsHash(ext)), RsHash(ext)) << ext;
}

}  // namespace
