/*
 * Tests the markup code without a box. ScanMarkup walks the text and reports to a sink, which
 * answers whether it takes a tag; the recording sink writes each call into one string, so both the
 * calls and their order are compared at once. Braces stand for begin and end, square brackets for
 * style tags, parentheses for object tags and ^ for a restored format. ReadStyleTag and
 * ReadObjectTag are then tested directly on the text between the angle brackets or on a short #
 * tag.
 */
#include "engine/widgets/RichTextMarkup.h"

#include "engine/widgets/RichTextNode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records what the scanner hands over; takes the style tags in `styles` and the object
// tags in `objects`.
class RecordingSink : public MarkupSink {
public:
    void BeginScan() override { log += "{"; }
    // Returns the number of bytes used. A lead byte counts as two only if another byte follows;
    // answering 2 for one in front of the terminator would carry the scanner past the end.
    int AppendCharacter(const char* text) override
    {
        const bool two = static_cast<unsigned char>(text[0]) >= 0x81 && text[1] != '\0';
        log += std::string(text, two ? 2 : 1);
        return two ? 2 : 1;
    }
    // Takes a tag on an exact match only. A false answer lets the scanner try something else and,
    // if nobody takes the tag, show it as plain characters.
    bool TakeStyleTag(const std::string& tag) override
    {
        offered.push_back("s:" + tag);
        for (const std::string& s : styles)
            if (s == tag) {
                log += "[" + tag + "]";
                return true;
            }
        return false;
    }
    bool TakeObjectTag(const std::string& tag) override
    {
        offered.push_back("o:" + tag);
        for (const std::string& s : objects)
            if (s == tag) {
                log += "(" + tag + ")";
                return true;
            }
        return false;
    }
    void RestoreFormat() override { log += "^"; }
    void EndScan() override { log += "}"; }

    std::string log;
    std::vector<std::string> offered;
    std::vector<std::string> styles;
    std::vector<std::string> objects;
};

struct ScanCase {
    const char* text;
    const char* log;
};

TEST(RichTextMarkupTest, ScannerSplitsTextIntoCharactersTagsAndEscapes)
{
    // A # before #, <, > or / gives that character alone, and \r is dropped. Both #12 and #q stay
    // whole because no sink list contains them. For #:abcd the tag ends after three letters and
    // the d is text; #:ab is one letter short and stays text. An empty text still gets its begin
    // and end.
    const ScanCase cases[] = {
        {"abc", "{abc}"},
        {"a\r\nb", "{a\nb}"},
        {"\xC4\xE3!", "{\xC4\xE3!}"},
        {"##", "{#}"},
        {"#<b>", "{<b>}"},
        {"#>#/", "{>/}"},
        {"#12", "{#12}"},
        {"#r text", "{[#r] text}"},
        {"#q", "{#q}"},
        {"<e=b>x<>y", "{[e=b]x^y}"},
        {"<unknown>", "{<unknown>}"},
        {"a<b", "{a<b}"},
        {"<>", "{^}"},
        {"#:abcd", "{(#:abc)d}"},
        {"#:ab", "{#:ab}"},
        {"<z=pic>", "{(z=pic)}"},
        {"", "{}"},
    };
    for (const ScanCase& c : cases) {
        // A new sink for each case, since the log only grows.
        RecordingSink sink;
        sink.styles = {"e=b", "#r"};
        sink.objects = {"#:abc", "z=pic"};
        ScanMarkup(c.text, sink);
        EXPECT_EQ(sink.log, c.log) << c.text;
    }
}

TEST(RichTextMarkupTest, ScannerNeverReadsPastTheTerminator)
{
    // Each text sits at the very end of its own allocation, so ASan sees any read past it.
    const char* texts[] = {"\x81", "ab\xFE", "#", "#1", "#\x81", "<", "<c=", "#:ab", "#:abc"};
    for (const char* t : texts) {
        const std::string copy(t);
        // The vector holds exactly the bytes and one terminator, with no spare room as a string
        // literal or std::string might have around it.
        std::vector<char> exact(copy.begin(), copy.end());
        exact.push_back('\0');
        RecordingSink sink;
        ScanMarkup(exact.data(), sink);
        EXPECT_EQ(sink.log.front(), '{');
        EXPECT_EQ(sink.log.back(), '}');
    }
    RecordingSink sink;
    ScanMarkup("ab\xFE", sink);
    EXPECT_EQ(sink.log, "{ab\xFE}");  // a lone lead byte is a one-byte character
}

TEST(RichTextMarkupTest, StyleTagAttributes)
{
    // c is decimal, so 65280 is green, while color is hex with the first pair going to red in the
    // low byte. Missing digits count as zero (12 gives 0x12) and bad ones too, but the colour
    // still counts as given, as it does for an empty c. The # letters work in either case, and
    // face=bold sets a flag.
    struct Case {
        const char* tag;
        uint32_t flags;
        bool hasColour;
        uint32_t colour;
    } cases[] = {
        {"c=255,e=b,s=240", RTN_BOLD, true, 255},
        {"e=u", RTN_UNDERLINE, false, 0},
        {"e=i,c=65280", RTN_ITALIC, true, 65280},
        {"color=00ff00", 0, true, 0x00FF00},
        {"color=0000FF", 0, true, 0xFF0000},
        {"color=12", 0, true, 0x12},
        {"color=zz0000", 0, true, 0},
        {"#y", 0, true, 0x00FFFF},
        {"#W", 0, true, 0xFFFFFF},
        {"#q", 0, false, 0},
        {"c=", 0, true, 0},
        {"face=bold", RTN_BOLD, false, 0},
    };
    for (const Case& c : cases) {
        const StyleTagValues v = ReadStyleTag(c.tag);
        EXPECT_EQ(v.flags, c.flags) << c.tag;
        EXPECT_EQ(v.hasColour, c.hasColour) << c.tag;
        EXPECT_EQ(v.colour, c.colour) << c.tag;
    }
}

TEST(RichTextMarkupTest, NotifyValuesAndLists)
{
    EXPECT_TRUE(ReadStyleTag("notify").notify);
    // Nothing after notify is read, so the colour is not set.
    const StyleTagValues swallowed = ReadStyleTag("notify,c=255");
    EXPECT_TRUE(swallowed.notify);
    EXPECT_FALSE(swallowed.hasColour);

    // A semicolon ends the face name and lets the next attribute be read. Names are cut to 31
    // characters.
    const StyleTagValues face = ReadStyleTag("face=Serif;c=255");
    EXPECT_EQ(face.face, "Serif");
    EXPECT_EQ(face.colour, 255u);
    EXPECT_EQ(ReadStyleTag("face=" + std::string(40, 'x')).face.size(), 31u);

    // A number too large for an int stops at the largest int instead of wrapping round.
    EXPECT_EQ(ReadStyleTag("size=99999999999").size, 2147483647);
    EXPECT_EQ(ReadStyleTag("size=18").size, 18);

    const StyleTagValues link = ReadStyleTag("url_text=http://a.b/,Folder,prev");
    ASSERT_EQ(link.urlText.size(), 3u);
    EXPECT_EQ(link.urlText[1].Text(), "Folder");
    // The longer name url_text must not be mistaken for url, although both start alike.
    EXPECT_FALSE(link.hasUrl);
    EXPECT_EQ(ReadStyleTag("url=http://x/;c=1").url, "http://x/");
    // An empty field between two commas is kept, so later fields do not shift to a lower index.
    EXPECT_EQ(ReadStyleTag("url_load=a,,b").urlLoad.size(), 3u);

    EXPECT_EQ(ReadObjectTag("z=pic,2").kind, ObjectTagKind::kPicture);
    EXPECT_EQ(ReadObjectTag("z=pic,2").items.size(), 2u);
    EXPECT_EQ(ReadObjectTag("m=anim").kind, ObjectTagKind::kAnimation);
    EXPECT_EQ(ReadObjectTag("url_btn=http://x/,btn").kind, ObjectTagKind::kButton);
    // A style tag is no object tag and gives kNone, whereas z= below has no items.
    EXPECT_EQ(ReadObjectTag("c=1").kind, ObjectTagKind::kNone);
    EXPECT_TRUE(ReadObjectTag("z=").items.empty());
}

}  // namespace
