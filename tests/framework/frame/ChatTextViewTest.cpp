/*
 * Sends text through a real chat box and checks what its view holds, opens and draws. Lines go in
 * by AddLine or AddNoticeText and come back through the fixture's Runs; link targets go in by
 * OpenUrl and show up in the recording shell's list. Pages are opened on workers, so the tests
 * join these before they read that list, and clear it before each target. The remaining cases read
 * background pixels and call the focus handler directly.
 */
#include "framework/frame/ChatTextView.h"

#include "engine/objects/CanvasObject.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "tests/framework/frame/ChatFixture.h"
#include "tests/support/SignAnswerer.h"

#include <gtest/gtest.h>

namespace chat_test {
namespace {

// Red sits in the low byte, so this is the 255 of "c=255", and the link colour below has its blue
// in the third byte.
constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kLinkBlue = 0xFF0000;
constexpr uint32_t kLinkFlags = RTN_UNDERLINE | RTN_LINK;

class ChatTextViewTest : public ChatTest {};

TEST_F(ChatTextViewTest, MarkupBecomesCharactersStylesLinksAndEmotes)
{
    struct Case {
        std::string text;
        std::vector<TextRun> runs;
    };
    // The '#' belongs to the emote's plain text as well, so the expected run is "(#code)" and not
    // just the code.
    const std::string smile = std::string("#") + kSmile;
    // A link's run carries its target, which may differ from the shown text, as in the url_text
    // case; "<url=l>" uses the shown text as its target. The emote run has zeros because Runs
    // reads no style from objects. The last code has no picture in the fixture and stays as typed.
    const Case cases[] = {
        {"##", {{"#", 0, 0, 12, ""}}},
        {"#<c=255>", {{"<c=255>", 0, 0, 12, ""}}},
        {"#12", {{"#12", 0, 0, 12, ""}}},
        {"#r红字", {{"红字", kRed, 0, 12, ""}}},
        {"#x", {{"#x", 0, 0, 12, ""}}},
        {"<s=180,c=255,e=b>文字<>后", {{"文字", kRed, RTN_BOLD, 13, ""}, {"后", 0, 0, 12, ""}}},
        {"<e=b>a<c=255>b", {{"a", 0, RTN_BOLD, 13, ""}, {"b", kRed, RTN_BOLD, 14, ""}}},
        {"<url_text=/p/temp/a.jpg,临时目录>", {{"临时目录", kLinkBlue, kLinkFlags, 12, "/p/temp/a.jpg"}}},
        {"<url=l>abc<>d", {{"abc", kLinkBlue, kLinkFlags, 12, "abc"}, {"d", 0, 0, 12, ""}}},
        {"<notify>x", {{"x", 0, 0, 12, ""}}},
        {"a<b", {{"a<b", 0, 0, 12, ""}}},
        {smile + "!", {{"(" + smile + ")", 0, 0, 0, ""}, {"!", 0, 0, 12, ""}}},
        {"#大笑", {{"#大笑", 0, 0, 12, ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A new box for each case, so Runs returns the nodes of that text alone.
        ChatBox* box = NewChatBox();
        box->AddLine(c.text.c_str());
        EXPECT_EQ(Runs(*box->GetView()), c.runs);
    }
}

TEST_F(ChatTextViewTest, FaceTagSelectsTheFaceAndNoStyleOutlivesItsText)
{
    ChatBox* box = NewChatBox();
    box->AddLine("<face=黑体;c=255>x");
    box->AddLine("y");
    const RichTextNode* x = box->GetView()->FirstNode();
    ASSERT_NE(x, nullptr);
    ASSERT_NE(x->face, nullptr);
    EXPECT_STREQ(x->face, "黑体");
    EXPECT_EQ(x->colour, kRed);
    // The first line made a single node, so the next one comes from the second AddLine call and
    // must already have the default face and colour.
    ASSERT_NE(x->next, nullptr);
    EXPECT_STREQ(x->next->face, "宋体");
    EXPECT_EQ(x->next->colour, 0u);
    // The view's own format is checked too: a face or weight left there would colour whatever is
    // added later.
    EXPECT_STREQ(box->GetView()->GetFormat().face, "宋体");
    EXPECT_EQ(box->GetView()->GetFormat().weight, 400);
}

TEST_F(ChatTextViewTest, NoticesEnableLinksForThemselvesAndLeaveTheLargestSizeAt300)
{
    ChatBox* box = NewChatBox();
    ChatTextView& view = *box->GetView();
    // Links are off for the view, yet the notice below still makes one; the RTB_LINKS check then
    // shows that the setting was put back to off.
    view.EnableLinks(0);
    box->AddNoticeText(" <url=l>abc<>\r\n");
    EXPECT_EQ(Runs(view).front(), (TextRun{" ", 0, 0, 12, ""}));
    EXPECT_EQ(Runs(view)[1], (TextRun{"abc", kLinkBlue, kLinkFlags, 12, "abc"}));
    EXPECT_EQ(view.GetStyleFlags() & RTB_LINKS, 0u);
    box->AddLine("<url=l>def<>");
    // The notice ended in a line break, and still just one break stands before this line's text.
    EXPECT_EQ(Runs(view).back(), (TextRun{"\ndef", 0, 0, 12, ""}));  // a chat line shows the text plain
    // The notice's own largest size held while it was read; afterwards 300 stands.
    box->AddNoticeText("<size=2000>N");
    EXPECT_EQ(Runs(view).back().size, 2000);
    EXPECT_EQ(view.GetFormat().size, 12);
    // The limit of 300 outlasts the notice, so this box no longer cuts sizes at
    // ChatBox::kMaxFontSize, where a new box starts.
    box->AddLine("<size=2000>L");
    EXPECT_EQ(Runs(view).back().size, 300);
}

TEST_F(ChatTextViewTest, LocalLinksOnlyInsideClientFolders)
{
    // The hall program lies in a folder of its own with its replays.
    testing_support::TempFolder system;
    testing_support::TempFolder hall;
    platform::SetSystemFolder(system.Path());
    // The ini entry tells the client where the hall program lies, and so where its replays are.
    // Just the path is written; the test makes no such program file.
    ASSERT_TRUE(platform::IniWriteString(system / "wnhb.ini", "SYSTEM", "ExePath", hall / "ZoduZari.exe"));
    ASSERT_TRUE(platform::CreateDirectories(hall / "replays"));
    ASSERT_TRUE(platform::WriteWholeFile(hall / "replays/r1.rep", "r"));
    const std::string temp = platform::ResolvePath(app.GetTempDir());
    ASSERT_TRUE(platform::WriteWholeFile(temp + "a.jpg", "x"));
    // The file exists, so its refusal below comes from where it lies and not from its absence.
    ASSERT_TRUE(platform::WriteWholeFile(folder / "outside.jpg", "x"));

    ChatBox* box = NewChatBox();
    ChatTextView& view = *box->GetView();
    struct Case {
        std::string target;
        std::string opened;  // empty: nothing opens
    };
    // What opens is the canonical path: "replays/" arrives without its slash. missing.jpg lies in
    // an allowed folder but does not exist, so being inside is not enough. The other refused
    // targets leave the folders or use a scheme that is not opened.
    const Case cases[] = {
        {temp + "a.jpg", platform::CanonicalPath(temp + "a.jpg")},
        {hall / "replays/", platform::CanonicalPath(hall / "replays")},
        {hall / "replays/r1.rep", platform::CanonicalPath(hall / "replays/r1.rep")},
        {temp + "missing.jpg", ""},
        {temp + "../outside.jpg", ""},
        {folder / "outside.jpg", ""},
        {"/etc/passwd", ""},
        {"C:\\Windows\\x.exe", ""},
        {"temp\\..\\..\\x", ""},
        {"file:///etc/passwd", ""},
        {"javascript:alert(1)", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        shell.opened.clear();
        EXPECT_EQ(view.OpenUrl(c.target.c_str()), c.opened.empty() ? 0 : 1);
        // Joined for refused targets as well, so that a page opened late would still be caught by
        // the next check.
        app.JoinWebPageWorkers();
        EXPECT_EQ(shell.opened, c.opened.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.opened});
    }
    // The system folder is set outside the fixture, so it is cleared here; later tests would
    // otherwise look in a temporary folder that is gone.
    platform::SetSystemFolder("");
}

TEST_F(ChatTextViewTest, WebLinksCarryTheSignOnlyToTrustedHosts)
{
    app.AddSignedHost("shop.example.com");
    // Answers the sign request that opening a page on a listed host makes. The local name hides
    // the fixture's own hall; link still comes from the fixture.
    testing_support::SignAnswerer hall(app, *link);
    ChatBox* box = NewChatBox();
    ChatTextView& view = *box->GetView();
    // The first target already has a query, so uid and sign are joined on with '&'. The second
    // host was not added to the signed ones, and its address goes out unchanged.
    const std::pair<std::string, std::string> cases[] = {
        {"http://shop.example.com/p?id=3", "http://shop.example.com/p?id=3&uid=7001&sign=S1"},
        {"https://other.example.org/x", "https://other.example.org/x"},
    };
    for (const auto& [target, opened] : cases) {
        shell.opened.clear();
        EXPECT_EQ(view.OpenUrl(target.c_str()), 1);
        app.JoinWebPageWorkers();
        EXPECT_EQ(shell.opened, std::vector<std::string>{opened});
    }
}

TEST_F(ChatTextViewTest, BackgroundPiecesKeepTheirEndsAndStretchTheirMiddle)
{
    // Much wider than the 40-pixel pieces, so their middle has to stretch to fill the width.
    ChatBox* box = NewChatBox(240, 120);
    CanvasObject* canvas = box->GetView()->GetBackgroundCanvas();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->GetSurfaceWidth(), 240);
    EXPECT_EQ(canvas->GetSurfaceHeight(), 120);
    // The top piece down to its height, then the repeated piece to the bottom.
    for (int x : {0, 19, 20, 120, 239}) {
        // The samples take both outer columns, the two beside the pieces' middle (40 / 2 = 20) and
        // the centre of the box. Rows 29 and 30 lie on either side of the seam, as the top piece
        // is 30 high. The mask drops the top byte, which is no part of the colour.
        EXPECT_EQ(canvas->GetPixel(x, 0) & 0xFFFFFF, 0x604020u) << x;
        EXPECT_EQ(canvas->GetPixel(x, 29) & 0xFFFFFF, 0x604020u) << x;
        EXPECT_EQ(canvas->GetPixel(x, 30) & 0xFFFFFF, 0x806040u) << x;
        EXPECT_EQ(canvas->GetPixel(x, 119) & 0xFFFFFF, 0x806040u) << x;
    }
    // The text area is the box less its insets, with the top padding.
    EXPECT_EQ(box->GetView()->GetTextWidth(), 240 - 12);
    EXPECT_EQ(box->GetView()->GetTextHeight(), 120 - 7);
}

TEST_F(ChatTextViewTest, LosingTheFocusEndsSelectingAndHidesTheCaret)
{
    ChatBox* box = NewChatBox();
    ChatTextView& view = *box->GetView();
    box->AddLine("abcdef");
    view.SelectAll();
    ASSERT_TRUE(view.HasSelection());
    view.OnFocusLost();
    EXPECT_FALSE(view.HasSelection());
    EXPECT_FALSE(view.IsSelecting());
    // Without RTB_HIDE_ON_BLUR the view stays visible when the focus goes; the second loss below,
    // with the flag set, hides it.
    EXPECT_EQ(view.IsShown(), 1);
    // The flag is added to the present ones, so the view keeps its other styles.
    view.SetStyle(view.GetStyleFlags() | RTB_HIDE_ON_BLUR);
    view.OnFocusLost();
    EXPECT_EQ(view.IsShown(), 0);
}

}  // namespace
}  // namespace chat_test
