#pragma once
// An application started from a test hall's command line (user 7001 in room 12 of game
// 501), with a fake hall link and the given shell; the command line is cleared again
// when the start goes out of scope.

#include "framework/app/CGameAppBase.h"
#include "platform/Process.h"
#include "platform/Shell.h"
#include "platform/headless/FakeHallLink.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace testing_support {

class TestHallStart {
public:
    TestHallStart(CGameAppBase& app, platform::Shell& shell)
    {
        platform::SetProgramArguments(std::vector<std::string>{"30|game.example.com|501|4242|0|7001|12|2|0|0|Zabrik"});
        auto fake = std::make_unique<platform::FakeHallLink>();
        link = fake.get();
        app.SetHallLink(std::move(fake));
        app.SetShell(&shell);
        EXPECT_TRUE(app.ParseHallCommandLine());
    }
    ~TestHallStart() { platform::SetProgramArguments(std::vector<std::string>{}); }
    TestHallStart(const TestHallStart&) = delete;
    TestHallStart& operator=(const TestHallStart&) = delete;

    platform::FakeHallLink* link = nullptr;  // owned by the application
};

}  // namespace testing_support
