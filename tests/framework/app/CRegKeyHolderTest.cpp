#include "framework/app/CRegKeyHolder.h"

#include "platform/Files.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testing_support::TempFolder;

TEST(CRegKeyHolderTest, CloseAndTheDestructorCloseAnOpenFileAndForgetIt)
{
    TempFolder dir;
    CRegKeyHolder holder;
    EXPECT_FALSE(holder.IsOpen());
    EXPECT_TRUE(holder.Close());  // nothing open: nothing to do

    holder.Attach(platform::OpenFile::Create(dir / "a.desktop"));
    ASSERT_TRUE(holder.IsOpen());
    EXPECT_TRUE(holder.Get()->Write("[Desktop Entry]\n"));
    EXPECT_TRUE(holder.Close());
    EXPECT_FALSE(holder.IsOpen());
    EXPECT_EQ(holder.Get(), nullptr);
    std::string bytes;
    ASSERT_TRUE(platform::ReadWholeFile(dir / "a.desktop", bytes));
    EXPECT_EQ(bytes, "[Desktop Entry]\n");

    {
        CRegKeyHolder scoped;
        scoped.Attach(platform::OpenFile::Create(dir / "b.xml"));
        scoped.Get()->Write("<mime-info/>");
        // Attaching another closes the first.
        scoped.Attach(platform::OpenFile::Create(dir / "c.xml"));
        scoped.Get()->Write("c");
    }
    ASSERT_TRUE(platform::ReadWholeFile(dir / "b.xml", bytes));
    EXPECT_EQ(bytes, "<mime-info/>");
    ASSERT_TRUE(platform::ReadWholeFile(dir / "c.xml", bytes));
    EXPECT_EQ(bytes, "c");
}

}  // namespace
