/*
 * Feeds marked-up text to real boxes and reads back the nodes it produced: their characters,
 * colour, style flags, links and inline objects. A tag the box accepts disappears from the text
 * and changes the nodes after it or adds nodes of its own; a tag it refuses is shown letter by
 * letter. Whether a tag is accepted can depend on the box's style, so link and button tags are
 * tried with and without RTB_LINKS. Objects are reached through the ids held by the nodes, which
 * the actor resolves.
 */
#include "tests/engine/widgets/RichTextBoxFixture.h"

#include <gtest/gtest.h>

namespace rich_text_test {
namespace {

// The text of the box's character nodes.
std::string TextOf(TestBox* box)
{
    std::string text;
    for (RichTextNode* n : box->Nodes()) {
        // Object nodes are sorted out first because they have no character to copy. RTN_DOUBLE
        // marks a character of two bytes; without it just the first byte belongs to the text.
        if (n->flags & RTN_OBJECT)
            text += "[obj]";
        else
            text += std::string(reinterpret_cast<const char*>(n->data), (n->flags & RTN_DOUBLE) ? 2 : 1);
    }
    return text;
}

TEST_F(RichTextBoxTest, MarkupGrammar)
{
    RegisterImage("pic", 8, 8);
    // Colours keep red in the low byte: c takes the number as it is, while color takes hex digits
    // in red, green, blue order, so 0000FF becomes 0xFF0000. Attributes that are not known, such
    // as s, are skipped, and notify swallows what follows it. A picture name that is not found
    // removes the tag and places nothing, unlike an unknown tag, which is shown.
    struct Case {
        const char* markup;
        const char* shown;
        uint32_t colour;  // of the last node
        uint32_t flags;   // style flags of the last node
    } cases[] = {
        {"abc", "abc", 0x010101, 0},
        {"##", "#", 0x010101, 0},
        {"#12", "#12", 0x010101, 0},
        {"#<b>", "<b>", 0x010101, 0},
        {"#rX", "X", 0x0000FF, 0},
        {"#qX", "#qX", 0x010101, 0},
        {"<c=255,e=b,s=240>X", "X", 255, RTN_BOLD},
        {"<color=00ff00>X", "X", 0x00FF00, 0},
        {"<color=0000FF>X", "X", 0xFF0000, 0},
        {"<notify>X", "X", 0x010101, 0},
        {"<notify,c=255>X", "X", 0x010101, 0},
        {"<face=Mono;c=255>X", "X", 255, 0},
        {"<zz>", "<zz>", 0x010101, 0},
        {"a<b", "a<b", 0x010101, 0},
        {"<url=http://x/>", "http://x/", 0x010101, 0},
        {"<url_text=http://x/>", "<url_text=http://x/>", 0x010101, 0},
        {"<z=missing>X", "X", 0x010101, 0},
        {"<z=pic>", "[obj]", 0, 0},
        {"<url_btn=http://x/,pic>", "<url_btn=http://x/,pic>", 0x010101, 0},
        {"<e=b>%s<>X", "%sX", 0x010101, 0},
    };
    // A new box for each case keeps formats and nodes of one case out of the next. It is removed
    // at the end of the round and must not be used after that.
    for (const Case& c : cases) {
        TestBox* box = NewBox(400, 60);
        box->AddText(c.markup);
        EXPECT_EQ(TextOf(box), c.shown) << c.markup;
        RichTextNode* last = box->LastNode();
        ASSERT_NE(last, nullptr) << c.markup;
        EXPECT_EQ(last->colour, c.colour) << c.markup;
        // The mask leaves out flags that do not describe the style, so they cannot fail the
        // comparison.
        EXPECT_EQ(last->flags & (RTN_BOLD | RTN_ITALIC | RTN_UNDERLINE), c.flags) << c.markup;
        actor->RemoveObject(box, 0);
    }
}

TEST_F(RichTextBoxTest, LinksAreLiveOnlyInBoxesThatShowThem)
{
    TestBox* plain = NewBox(400, 60);
    plain->AddText("<url=http://x/>");
    EXPECT_EQ(plain->Nodes()[0]->flags & RTN_LINK, 0u);
    EXPECT_EQ(plain->GetNodeLink(plain->Nodes()[0]), 0u);

    TestBox* box = NewBox(400, 60, RTB_LINKS);
    // The shown text is four bytes forming two double-byte characters, so with the z there are
    // three nodes: link start, link end and plain text.
    box->AddText("<c=255><url_text=http://x.example/a,\xC1\xD9\xCA\xB1>z");
    const auto nodes = box->Nodes();
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_EQ(nodes[0]->colour, 0xFF0000u);
    EXPECT_EQ(nodes[0]->flags & 0x2020u, 0x2020u);
    EXPECT_TRUE(nodes[0]->flags & RTN_LINK_START);
    EXPECT_TRUE(nodes[1]->flags & RTN_LINK_END);
    EXPECT_EQ(nodes[2]->colour, 255u);  // the colour before the link comes back
    EXPECT_EQ(nodes[2]->flags & RTN_LINK, 0u);
    auto* link = dynamic_cast<RichLinkElement*>(actor->FindObjectById(box->GetNodeLink(nodes[0])));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->GetLinkText(), "http://x.example/a");
    EXPECT_EQ(link->GetBoxId(), box->GetId());

    // A link without shown text makes no element.
    box->AddText("<url_text=http://y/,,>");
    // The empty second field adds no characters either, so the count stays at 3.
    EXPECT_EQ(box->GetNodeCount(), 3);
}

TEST_F(RichTextBoxTest, ObjectTagsPlacePicturesAnimationsAndButtons)
{
    RegisterImage("pic", 8, 6, {0xFF0000, 0x00FF00, 0x0000FF});
    TestBox* box = NewBox(400, 60, RTB_LINKS);
    // The second field of z is the frame and the next two are the size: the first picture keeps
    // the image's 8 x 6 and shows frame 2, the second is stretched to 20 x 10.
    box->AddText("<z=pic,2><z=pic,0,20,10><m=pic><url_btn=http://b/,pic>");
    const auto nodes = box->Nodes();
    ASSERT_EQ(nodes.size(), 4u);
    EXPECT_EQ(nodes[0]->width, 8);
    EXPECT_EQ(nodes[0]->height, 6);
    EXPECT_EQ(nodes[1]->width, 20);
    EXPECT_EQ(nodes[1]->height, 10);
    EXPECT_EQ(nodes[3]->spacing, 0);
    auto* picture = dynamic_cast<RichInlineObject*>(actor->FindObjectById(nodes[0]->ObjectId()));
    auto* animation = dynamic_cast<RichInlineObject*>(actor->FindObjectById(nodes[2]->ObjectId()));
    auto* button = dynamic_cast<RichInlineObject*>(actor->FindObjectById(nodes[3]->ObjectId()));
    // Stops the test if a lookup or cast failed, since the lines below dereference all three.
    ASSERT_TRUE(picture && animation && button);
    EXPECT_STREQ(picture->GetPlainText(), "[图片]");
    EXPECT_STREQ(animation->GetPlainText(), "[图片]");
    EXPECT_STREQ(button->GetPlainText(), "http://b/");
    EXPECT_EQ(button->GetLinkText(), "http://b/");
    EXPECT_EQ(button->GetTarget(), box->GetId());
    EXPECT_EQ(static_cast<PictureObject*>(picture->GetBody())->GetCurrentFrame(), 2);
}

TEST_F(RichTextBoxTest, UrlLoadReachesTheHookOnlyWhenAllowed)
{
    struct LoadingBox : TestBox {
        int OnUrlLoad(const std::string& a, const std::string& b, int flag, const std::string* extra) override
        {
            calls.push_back(a + "|" + b + "|" + std::to_string(flag) + "|" + (extra ? *extra : "-"));
            return 1;
        }
        std::vector<std::string> calls;
    };
    // Built by hand because the test needs its own override of OnUrlLoad. As a local struct it
    // records the arguments as one string, with "-" for a null extra.
    auto* box = new LoadingBox();
    actor->AddObject(box);
    box->Create(200, 40, RTB_URL_LOAD, 0);
    // The hook receives the second field before the address. TRUE in the third field becomes 1, a
    // missing one 0, and a missing fourth field arrives as null.
    box->AddText("<url_load=addr,shown,TRUE,more>");
    box->AddText("<url_load=addr,shown>");
    box->AddText("<url_load=addr>");
    ASSERT_EQ(box->calls.size(), 2u);
    EXPECT_EQ(box->calls[0], "shown|addr|1|more");
    EXPECT_EQ(box->calls[1], "shown|addr|0|-");
    // One field is too few, so that tag is shown as its 15 characters. The two accepted tags added
    // no nodes, or the count would be higher.
    EXPECT_EQ(box->GetNodeCount(), static_cast<int>(std::string("<url_load=addr>").size()));
}

}  // namespace
}  // namespace rich_text_test
