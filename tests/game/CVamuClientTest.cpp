/*
 * Checks the 48-byte user info request: four 32-bit words, then a 32-byte name field at offset 16.
 * The player is seated before Start, and the recorded request is read back after sending.
 */
#include "game/CVamuClient.h"

#include "tests/game/VamuAppFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace game_test {
namespace {

using CVamuClientTest = VamuAppFixture;

TEST_F(CVamuClientTest, UserInfoCarriesTheOwnNameCutOnAWholeCharacter)
{
    // Sixteen two-byte characters fill the whole 32-byte name field without a zero.
    std::string name;
    for (int i = 0; i < 16; ++i)
        name += "好";
    ASSERT_EQ(name.size(), 32u);
    app.SeatPlayer(name.c_str());
    Start();
    ASSERT_TRUE(app.Client().SendUserInfo());
    gameserver::RequestEntry sent = Request(kRequestUserInfo);
    ASSERT_EQ(sent.body.size(), 48u);
    EXPECT_EQ(Word(sent, 0), 4711);
    EXPECT_EQ(Word(sent, 4), 12);
    EXPECT_EQ(Word(sent, 8), 5);
    EXPECT_EQ(Word(sent, 12), 2);
    const std::string field(reinterpret_cast<const char*>(sent.body.data() + 16), 32);
    // Leaving room for one zero would allow 31 bytes and split the sixteenth character. The cut
    // therefore falls back to 30 bytes, fifteen whole characters, and two zeros fill the field.
    EXPECT_EQ(field, name.substr(0, 30) + std::string(2, '\0'));
}

TEST_F(CVamuClientTest, UserInfoWithAShortName)
{
    app.SeatPlayer("Own");
    Start();
    ASSERT_TRUE(app.Client().SendUserInfo());
    gameserver::RequestEntry sent = Request(kRequestUserInfo);
    ASSERT_EQ(sent.body.size(), 48u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sent.body.data() + 16)), "Own");
    EXPECT_EQ(sent.wait, 0);
}

}  // namespace
}  // namespace game_test
