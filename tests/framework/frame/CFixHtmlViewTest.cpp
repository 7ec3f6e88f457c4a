/*
 * The tests write a list file of allowed hosts, give addresses to the view and check which ones
 * pass. An allowed address goes to the recording page host, and a later click on the page hands it
 * to the recording shell, which stands for the browser. The list is read again at each check, so a
 * test can rewrite the file between two steps. The reading of hosts and the rule for signed
 * addresses are also tested on their own.
 */
#include "framework/frame/CFixHtmlView.h"

#include "framework/frame/HtmlUrlPolicy.h"
#include "framework/net/KvlAes.h"
#include "platform/Files.h"
#include "platform/headless/RecordingShell.h"
#include "tests/support/DomainListRecord.h"
#include "tests/support/RecordingPageHost.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using testing_support::RecordingPageHost;

using testing_support::ShippedDomainListKey;

using testing_support::DomainListRecord;

class FixHtmlViewTest : public ::testing::Test {
protected:
    FixHtmlViewTest() : view(std::make_unique<RecordingPageHost>(log), &shell)
    {
        // The view is given a bare file name while WriteList writes inside the temporary folder,
        // so both must lead to the same file.
        view.SetWhitelistFile("domain.dat");
        view.EnableUrlFilter(1);
    }
    // A failed ASSERT leaves only this helper, and the calling test goes on.
    void WriteList(const std::string& bytes) { ASSERT_TRUE(platform::WriteWholeFile(folder / "domain.dat", bytes)); }

    testing_support::TempFolder folder{true};
    RecordingPageHost::Log log;
    platform::RecordingShell shell;
    // Comes after the log and shell, because its constructor is given both.
    CFixHtmlView view;
};

TEST_F(FixHtmlViewTest, AllowedHostsAndTheirSubdomainsOnly)
{
    WriteList(DomainListRecord("allowed.example") + DomainListRecord("about:blank"));
    struct Case {
        const char* url;
        bool allowed;
    };
    // A name matches when it equals a listed one or ends with it after a dot, so a host that
    // merely ends in the same letters is refused. User part, port and path take no part in the
    // comparison, and a percent sign makes the host invalid. Script addresses pass without a list
    // entry, while the blank page passes here because it is listed.
    const Case cases[] = {
        {"http://allowed.example/page", true},
        {"http://www.allowed.example/page", true},
        {"http://a.b.allowed.example", true},
        {"HTTP://WWW.Allowed.Example/x", true},
        {"https://allowed.example/secure", true},
        {"HtTpS://shop.allowed.example:8443/p", true},
        {"http://notallowed.example/", false},
        {"http://user@evil.example/", false},
        {"http://allowed.example@evil.example/", false},
        {"http://evil.example/allowed.example", false},
        {"ftp://allowed.example/file", false},
        {"javascript:void(0)", true},
        {"JavaScript:alert(1)", true},
        {"about:blank", true},
        {"", false},
        {"http://", false},
        {"http://allowed.example%2f/", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(view.IsUrlAllowed(c.url), c.allowed) << c.url;
}

TEST_F(FixHtmlViewTest, HostEndsAtQueryFragmentAndBackslash)
{
    WriteList(DomainListRecord("allowed.example"));
    // Each address as a whole ends in the listed name, but the host stops earlier, at the question
    // mark, hash or backslash. Comparing the end of the full text would let them through.
    for (const char* url : {"http://evil.example?.allowed.example", "http://evil.example#.allowed.example",
                            "http://evil.example\\.allowed.example", "https://evil.example?x.allowed.example/"})
        EXPECT_FALSE(view.IsUrlAllowed(url)) << url;
    EXPECT_EQ(ReadWebHost("http://evil.example?.allowed.example"), "evil.example");
    EXPECT_EQ(ReadWebHost("http://evil.example\\.allowed.example"), "evil.example");
    EXPECT_EQ(ReadWebHost("http://u:p@Host.Example:80/x"), "host.example");
    // An underscore is not accepted in a host, and the next address has no web scheme; both give
    // no host at all instead of a partial one.
    EXPECT_EQ(ReadWebHost("http://bad_host.example/"), std::nullopt);
    EXPECT_EQ(ReadWebHost("mailto:a@b"), std::nullopt);
}

TEST_F(FixHtmlViewTest, AboutBlankAndOtherSchemesRefusedUnlessListed)
{
    WriteList(DomainListRecord("allowed.example"));
    EXPECT_FALSE(view.IsUrlAllowed("about:blank"));
    EXPECT_FALSE(view.IsUrlAllowed("ftp://allowed.example/"));
    // This replaces the first list. An entry that is just a scheme admits addresses starting with
    // it, since these have no web host to compare.
    WriteList(DomainListRecord("ftp:"));
    EXPECT_TRUE(view.IsUrlAllowed("ftp://anything/"));
}

TEST_F(FixHtmlViewTest, MissingOrEmptyListPassesOnlyScript)
{
    // The first pass runs with no file and the second with an empty one; both must refuse
    // everything but script.
    for (bool write : {false, true}) {
        if (write)
            WriteList("");
        EXPECT_FALSE(view.IsUrlAllowed("http://allowed.example/"));
        EXPECT_FALSE(view.IsUrlAllowed("about:blank"));
        EXPECT_TRUE(view.IsUrlAllowed("javascript:void(0)"));
    }
}

TEST_F(FixHtmlViewTest, ListReadAgainForEveryTest)
{
    WriteList(DomainListRecord("allowed.example"));
    EXPECT_TRUE(view.IsUrlAllowed("http://allowed.example/"));
    WriteList(DomainListRecord("other.example"));
    EXPECT_FALSE(view.IsUrlAllowed("http://allowed.example/"));
}

TEST_F(FixHtmlViewTest, ShortTrailingRecordIgnoredAndFullRecordCut)
{
    // The name fills the whole record and leaves no room for a closing zero, so the reader has to
    // stop at the record size.
    const std::string full(kDomainRecordSize, 'a');
    // The third record is cut to 63 bytes and must be dropped, not read as a shorter name.
    WriteList(DomainListRecord("allowed.example") + DomainListRecord(full) + DomainListRecord("late.example").substr(0, 63));
    std::vector<std::string> list;
    EXPECT_EQ(view.LoadWhitelist(list), 2);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], "allowed.example");
    EXPECT_EQ(list[1], full);
    EXPECT_FALSE(view.IsUrlAllowed("http://late.example/"));
}

TEST_F(FixHtmlViewTest, ListNamesStoredInUpperCaseMatch)
{
    WriteList(DomainListRecord("Allowed.EXAMPLE"));
    EXPECT_TRUE(view.IsUrlAllowed("http://www.allowed.example/"));
}

TEST_F(FixHtmlViewTest, RefusedNavigationReachesNoPageHost)
{
    WriteList(DomainListRecord("allowed.example"));
    EXPECT_FALSE(view.Navigate("http://evil.example/"));
    EXPECT_TRUE(log.navigated.empty());
    EXPECT_TRUE(view.Navigate("http://www.allowed.example/a?uid=7&sign=x"));
    // The query reaches the page host unchanged.
    EXPECT_EQ(log.navigated, std::vector<std::string>{"http://www.allowed.example/a?uid=7&sign=x"});
}

TEST_F(FixHtmlViewTest, HeadersOrPostDataRefused)
{
    WriteList(DomainListRecord("allowed.example"));
    // The host is listed, so the header alone causes the refusal here, and the post data in the
    // next call.
    EXPECT_FALSE(view.Navigate("http://allowed.example/", 0, "", "X-A: 1\r\n"));
    EXPECT_FALSE(view.Navigate("http://allowed.example/", 0, "", "", "a=1", 3));
    EXPECT_TRUE(log.navigated.empty());
}

TEST_F(FixHtmlViewTest, PageOpensInBrowserOnlyOnClickAndOnce)
{
    WriteList(DomainListRecord("allowed.example"));
    ASSERT_TRUE(view.Navigate("http://allowed.example/p?uid=7&sign=ab"));
    // Navigating by itself must not open the browser; that waits for the click.
    EXPECT_TRUE(shell.opened.empty());
    view.OnPageClicked();
    EXPECT_EQ(shell.opened, std::vector<std::string>{"http://allowed.example/p?uid=7&sign=ab"});
}

TEST_F(FixHtmlViewTest, ClickChecksTheFilterOnceMore)
{
    WriteList(DomainListRecord("allowed.example"));
    ASSERT_TRUE(view.Navigate("http://allowed.example/p"));
    // The list is emptied after the page was allowed, so the click is refused by its own check and
    // not by the earlier one.
    WriteList("");
    view.OnPageClicked();
    EXPECT_TRUE(shell.opened.empty());
}

TEST_F(FixHtmlViewTest, ScriptNeverReachesTheBrowser)
{
    // Script passes the filter without any list file, so it is the click that must hold it back.
    ASSERT_TRUE(view.Navigate("javascript:void(0)"));
    view.OnPageClicked();
    EXPECT_TRUE(shell.opened.empty());
}

TEST_F(FixHtmlViewTest, FilterOffAllowsEveryAddress)
{
    // No list file exists in this test, so with the filter on this address would be refused.
    view.EnableUrlFilter(0);
    EXPECT_TRUE(view.Navigate("http://anywhere.example/"));
    EXPECT_EQ(log.navigated.size(), 1u);
}

TEST_F(FixHtmlViewTest, SignOnlyForListedWebHosts)
{
    WriteList(DomainListRecord("allowed.example"));
    // MayCarrySign reads the list itself and does not go through the view, so it needs the file
    // name and the key that fits the records.
    const HallRecordKeyBytes key = ShippedDomainListKey();
    const std::string file = "domain.dat";
    EXPECT_TRUE(MayCarrySign("https://pay.allowed.example/x", file, key));
    EXPECT_FALSE(MayCarrySign("http://evil.example#.allowed.example", file, key));
    // Stricter than the filter: script may be navigated to, but it has no web host and so may not
    // carry a sign.
    EXPECT_FALSE(MayCarrySign("javascript:void(0)", file, key));
    EXPECT_FALSE(MayCarrySign("ftp://allowed.example/", file, key));
}

}  // namespace
