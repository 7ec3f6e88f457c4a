/*
 * Writes a file in pieces through an open handle, then reads it back to check contents and the
 * state after closing.
 */
#include "platform/OpenFile.h"

#include "platform/Files.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

using testing_support::TempFolder;

TEST(OpenFile, WritesInStepsAndClosesOnce)
{
    TempFolder dir;
    // The older text is longer than the seven new bytes, so any remainder would show if Create
    // kept it.
    ASSERT_TRUE(platform::WriteWholeFile(dir / "a.txt", "old contents"));
    auto file = platform::OpenFile::Create(dir / "a.txt");
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->Write("one "));
    EXPECT_TRUE(file->Write(""));
    EXPECT_TRUE(file->Write("two"));
    EXPECT_TRUE(file->Close());
    std::string bytes;
    ASSERT_TRUE(platform::ReadWholeFile(dir / "a.txt", bytes));
    EXPECT_EQ(bytes, "one two");
    // Once closed, nothing more goes in and closing again reports it.
    EXPECT_FALSE(file->Write("three"));
    EXPECT_FALSE(file->Close());
    EXPECT_FALSE(platform::OpenFile::Create(dir / "missing/b.txt"));
}

}  // namespace
