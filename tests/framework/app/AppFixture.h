#pragma once
// A program folder and a system folder of their own, and a screen of a known size, for
// tests that construct an application.

#include "platform/Files.h"
#include "platform/Screen.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace app_test {

class AppFixture : public ::testing::Test {
protected:
    AppFixture() : screenBefore_(platform::UsableScreenSize())
    {
        platform::SetUsableScreenSize({1024, 768});
        platform::SetSystemFolder(system.Path());
    }
    ~AppFixture() override
    {
        platform::SetSystemFolder("");
        platform::SetUsableScreenSize(screenBefore_);
    }

    // Writes a file (on-disk name relative to the folder), creating its folders.
    static void Write(const testing_support::TempFolder& folder, const std::string& name, const std::string& text)
    {
        std::string path = folder / name;
        platform::CreateDirectories(path.substr(0, path.rfind('/')));
        ASSERT_TRUE(platform::WriteWholeFile(path, text)) << path;
    }
    // The hall's channel ini naming the hall program.
    void WriteChannelIni(const std::string& exePath) const
    {
        Write(system, "wnhb.ini", "[SYSTEM]\nExePath=" + exePath + "\n");
    }

    testing_support::TempFolder home{true};
    testing_support::TempFolder system;

private:
    platform::ScreenSize screenBefore_;
};

}  // namespace app_test
