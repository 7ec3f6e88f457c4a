#include "tools/zqrtool/PackageWriter.h"

#include "engine/resources/NameKey.h"

#include <gtest/gtest.h>

namespace {

TEST(PackageWriter, ExtensionsAreLowerCasedAroundTwoByteCharacters)
{
    zqrtool::PackageWriter writer;
    ASSERT_TRUE(writer.AddBytesAs("k.丄Z", {1, 2, 3}));
    ASSERT_TRUE(writer.AddMember("b.imge", ".PNG", {4}));
    ASSERT_EQ(writer.Members().size(), 2u);
    // "丄" is 0x81 0x41: its second byte stays 'A', the plain 'Z' after it becomes 'z'.
    EXPECT_EQ(writer.Members()[0].nameText, "k.丄z");
    EXPECT_EQ(writer.Members()[0].extensionHash, RsHash(".丄z"));
    EXPECT_NE(writer.Members()[0].extensionHash, RsHash(".\x81" "az"));
    EXPECT_EQ(writer.Members()[1].extensionHash, RsHash(".png"));
}

}  // namespace
