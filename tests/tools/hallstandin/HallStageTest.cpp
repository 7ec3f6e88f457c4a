/*
 * Stages a hall in three temporary folders and reads the result back with the framework's own
 * functions. The key comes from the ini in the client's folder and the domain list from the hall
 * folder, so the key must be loaded before the list can be read or an address checked against it.
 */
#include "tools/hallstandin/HallStage.h"

#include "framework/frame/HtmlUrlPolicy.h"
#include "framework/net/ChannelKeyTable.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(HallStageTest, DomainListEncipheredWithTheClientsKey)
{
    testing_support::TempFolder hall;
    testing_support::TempFolder system;
    testing_support::TempFolder client;
    hallstandin::StageOptions options;
    options.hallFolder = hall.Path();
    options.systemFolder = system.Path();
    options.clientHome = client.Path();
    options.allowedHosts = {"localhost", "pages.example"};
    hallstandin::HallStage stage;
    std::string error;
    ASSERT_TRUE(hallstandin::PrepareStage(options, stage, error)) << error;

    HallRecordKeyBytes key{};
    ASSERT_TRUE(LoadDomainListKey(key, error, client / kChannelKeyIniName)) << error;
    std::vector<std::string> hosts;
    EXPECT_EQ(ReadDomainListFile(hall / "Share/advert/domain.dat", hosts, key), 2);
    EXPECT_EQ(hosts, (std::vector<std::string>{"localhost", "pages.example"}));
    // The listed host is pages.example, so the check has to accept more than an exact match.
    EXPECT_TRUE(MayCarrySign("http://www.pages.example/a", hall / "Share/advert/domain.dat", key));
}

}  // namespace
