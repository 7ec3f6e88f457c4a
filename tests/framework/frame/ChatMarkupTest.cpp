/*
 * Checks the markup reader without a view, through a sink that writes the calls it receives as
 * text. ReadChatMarkup asks the sink for the current style, the size limit and whether links are
 * on, and reports characters, styles, links and emotes to it. One string therefore shows both what
 * was decided and in what order. Each reading gets a new sink, so no style carries over between
 * cases.
 */
#include "framework/frame/ChatMarkup.h"

#include "engine/widgets/RichTextNode.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

// Writes what the reading decides as text: characters as they are, each style change as
// "{colour,flags,size,face}", links as "[target|shown]", emotes as "(code)".
class RecordingSink final : public ChatMarkupSink {
public:
    // The style saved here is what RestoreFormat returns to. EndScan also goes back to it but
    // writes nothing, so a tag left open adds nothing to the end of the output.
    void BeginScan() override { saved = style; }
    int AppendCharacter(const char* text) override
    {
        // The cast is needed because char may be signed, and a lead byte would then compare as
        // negative. A lead byte right before the terminator counts as one byte, so the NUL is not
        // taken as its second half.
        const bool two = static_cast<unsigned char>(text[0]) >= 0x81 && text[1] != '\0';
        out.append(text, two ? 2 : 1);
        return two ? 2 : 1;
    }
    bool TakeObjectTag(const std::string& tag) override
    {
        const std::optional<std::string> code = EmoteCodeOf(tag);
        // A single code is known here; for another one the refusal leaves the '#' and its bytes to
        // be read as ordinary text.
        if (!code || *code != "\xCE\xA2\xD0\xA6")
            return false;
        out += "(" + *code + ")";
        return true;
    }
    void RestoreFormat() override { ApplyStyle(saved); }
    void EndScan() override { style = saved; }
    bool LinksEnabled() const override { return links; }
    int32_t MaxFontSize() const override { return maxSize; }
    ChatStyle CurrentStyle() const override { return style; }
    void ApplyStyle(const ChatStyle& next) override
    {
        style = next;
        out += "{" + std::to_string(style.colour) + "," + std::to_string(style.flags) + "," +
               std::to_string(style.size) + "," + style.face + "}";
    }
    void AppendLink(const std::string& target, const std::string& shown, const std::string&) override
    {
        // With links off the target is dropped and just the shown text remains.
        out += links ? "[" + target + "|" + shown + "]" : shown;
    }

    bool links = true;
    int32_t maxSize = 30;
    ChatStyle style{0, 0, 12, "F"};
    ChatStyle saved;
    std::string out;
};

std::string Read(const std::string& text, bool links = true, int32_t maxSize = 30)
{
    RecordingSink sink;
    sink.links = links;
    sink.maxSize = maxSize;
    ReadChatMarkup(text.c_str(), sink);
    return sink.out;
}

TEST(ChatMarkupTest, TextAndTagsBecomeCharactersStylesLinksAndEmotes)
{
    struct Case {
        const char* text;
        bool links;
        const char* out;
    };
    // 180 twips are 180 * 96 / 1440 = 12 pixels, and bold adds one, hence 13; a further style tag
    // while bold is on gives 14. Colours hold red in the low byte, so the hex form 0000ff becomes
    // 0xFF0000 = 16711680. After a link "<>" writes no style, but with links off it restores the
    // format and does.
    const Case cases[] = {
        {"##", true, "#"},
        {"#<c=255>", true, "<c=255>"},
        {"#12", true, "#12"},
        {"#r", true, "{255,0,12,F}"},
        {"#x", true, "#x"},
        {"a\r\nb", true, "a\nb"},
        {"<c=255>a<>b", true, "{255,0,12,F}a{0,0,12,F}b"},
        {"<s=180,e=b>", true, "{0,128,13,F}"},
        {"<e=b>a<c=255>b", true, "{0,128,13,F}a{255,128,14,F}b"},
        {"<face=Hei;c=255>", true, "{255,0,12,Hei}"},
        {"<color=0000ff>", true, "{16711680,0,12,F}"},
        {"<size=99>", true, "{0,0,30,F}"},
        {"<url=l>abc<>d", true, "[abc|abc]d"},
        {"<url=l>abc<>d", false, "abc{0,0,12,F}d"},
        {"<e=l>abc", true, "abc"},
        {"<url=http://x.org/;c=1>", true, "{1,0,12,F}[http://x.org/|http://x.org/]"},
        {"<url_text=/p/temp/a.jpg,shown,pre>", true, "[/p/temp/a.jpg|shown]"},
        {"<url_text=/p/a.jpg,shown>", false, "shown"},
        {"<url_text=only>", true, "<url_text=only>"},
        {"<notify>x", true, "x"},
        {"a<b", true, "a<b"},
        {"<zz>", true, "<zz>"},
        {"#\xCE\xA2\xD0\xA6x", true, "(\xCE\xA2\xD0\xA6)x"},
        {"#\xCE\xA2\xD0\xA7", true, "#\xCE\xA2\xD0\xA7"},
        {"#\xCE\xA2", true, "#\xCE\xA2"},
        {"<#ab>", true, "<#ab>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Read(c.text, c.links), c.out) << c.text;
}

// The "ab" behind the short colour are hex digits themselves, so reading past '>' would change the
// result from 0x12 = 18. The expected twips value is computed in 64 bits because the product does
// not fit in 32: 2147483647 * 96 / 1440 = 143165576.
TEST(ChatMarkupTest, NumbersSaturateAndValuesStayInsideTheirTag)
{
    // A short hex colour counts its missing digits as 0 and reads nothing past the tag.
    EXPECT_EQ(Read("<color=12>ab"), "{18,0,12,F}ab");
    // Sizes beyond 32 bits saturate before the conversion from twips, then meet the largest size.
    EXPECT_EQ(Read("<s=99999999999>", true, std::numeric_limits<int32_t>::max()),
              "{0,0," + std::to_string(int64_t{std::numeric_limits<int32_t>::max()} * 96 / 1440) + ",F}");
    // The same size under the default limit of 30: the limit is applied after the conversion.
    EXPECT_EQ(Read("<s=99999999999>"), "{0,0,30,F}");
    // "size" is not converted from twips, so it saturates at the largest value itself, and the
    // extra one for bold must not push it over.
    EXPECT_EQ(Read("<size=99999999999,e=b>", true, std::numeric_limits<int32_t>::max()),
              "{0,128," + std::to_string(std::numeric_limits<int32_t>::max()) + ",F}");
    // A face name of 40 bytes of two-byte characters keeps 30 bytes: whole characters only.
    std::string face;
    for (int i = 0; i < 20; ++i)
        face += "\xBA\xDA";
    const std::string out = Read("<face=" + face + ">");
    // 30 bytes are 15 whole characters, so no lead byte is left alone at the end.
    EXPECT_EQ(out, "{0,0,12," + face.substr(0, 30) + "}");
}

}  // namespace
