#include "framework/frame/ChatPeerText.h"

#include "framework/frame/ChatMarkup.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Counts what the chat reading would make of a text: links and link buttons.
class LinkCounter final : public ChatMarkupSink {
public:
    void BeginScan() override {}
    int AppendCharacter(const char* text) override
    {
        return static_cast<unsigned char>(text[0]) >= 0x81 && text[1] != '\0' ? 2 : 1;
    }
    bool TakeObjectTag(const std::string& tag) override
    {
        const ObjectTagValues v = ReadObjectTag(tag);
        links += v.kind == ObjectTagKind::kButton ? 1 : 0;
        return v.kind != ObjectTagKind::kNone;
    }
    void RestoreFormat() override {}
    void EndScan() override {}
    bool LinksEnabled() const override { return true; }
    int32_t MaxFontSize() const override { return 30; }
    ChatStyle CurrentStyle() const override { return {}; }
    void ApplyStyle(const ChatStyle&) override {}
    void AppendLink(const std::string&, const std::string&, const std::string&) override { ++links; }

    int links = 0;
};

int Links(const std::string& text)
{
    LinkCounter counter;
    ReadChatMarkup(text.c_str(), counter);
    return counter.links;
}

TEST(ChatPeerTextTest, LinkMarkupShowsAsTypedAndTheRestStays)
{
    struct Case {
        std::string text;
        std::string safe;
    };
    const Case cases[] = {
        {"<url=http://x.example>a<>", "#<url=http://x.example#>a<>"},
        {"<url_text=../a,b>", "#<url_text=../a,b#>"},
        {"<c=255,e=l>x<>", "#<c=255,e=l#>x<>"},
        {"<url_btn=http://x,btn>", "#<url_btn=http://x,btn#>"},
        {"<url=a#b>", "#<url=a##b#>"},
        {"<c=1<url=x>y", "#<c=1#<url=x#>y"},
        {"<c=255>red", "<c=255>red"},
        {"#微笑 #r红 ## #<", "#微笑 #r红 ## #<"},
        {"<z=qv徽章>", "<z=qv徽章>"},
        {"<url=http://x", "#<url=http://x"},
        {"a>b", "a#>b"},
        {"end#", "end##"},
        {"cut\xBA", "cut"},
        {"<face=\xBA\xDA\xCC<url=l>abc<>", "#<face=\xBA\xDA#<url=l#>abc<>"},
        {"\xCC<url=l>abc<>", "#<url=l#>abc<>"},
        {"#1<url=l>abc<>", "##1#<url=l#>abc<>"},
        {"\xFF\xFF\xFF<url=http://x>a", "#<url=http://x#>a"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NeutralisePeerText(c.text), c.safe) << c.text;
        EXPECT_EQ(Links(NeutralisePeerText(c.text)), 0) << c.text;
    }
    // The same texts make links when they are not neutralised.
    EXPECT_EQ(Links("<url=http://x.example>a<>"), 1);
    EXPECT_EQ(Links("<c=255,e=l>x<>"), 1);
    EXPECT_EQ(Links("<url_btn=http://x,btn>"), 1);
}

TEST(ChatPeerTextTest, PeerTextNeverJoinsTheMarkupThatFollowsIt)
{
    // Whatever a peer's text ends with, the line's own markup after it still reads as written.
    for (const std::string text : {"<url=http://evil", "x#", "\xBA", "#<", "<e=l>", "#ab", "#\xBA\xDA"}) {
        const std::string line = NeutralisePeerText(text) + "<url=l>own<>";
        EXPECT_EQ(Links(line), 1) << text;
    }
}

TEST(ChatPeerTextTest, AnEmoteCodeNeverSwallowsAnEscape)
{
    // A '#' whose four bytes are dropped or hold markup would, as an emote code, take the
    // first byte of the escape that follows and bring the tag behind it to life.
    const std::string texts[] = {
        "#\x99\xff\xff\xff<url=htt:\xff\xff\xff\xff/#//x>~</>\xdc>#\xc8" "c=0",
        "#\xFF\xFF" "abc<url=l>x<>",
        "#abc<url=l>x<>",
        "#ab#c<url=l>x<>",
        "#a/b<url=l>x<>",
    };
    for (const std::string& text : texts)
        EXPECT_EQ(Links(NeutralisePeerText(text)), 0) << NeutralisePeerText(text);
    // Emote codes of four plain bytes stay codes.
    EXPECT_EQ(NeutralisePeerText("#abcd<url=l>x<>"), "#abcd#<url=l#>x<>");
}

}  // namespace
