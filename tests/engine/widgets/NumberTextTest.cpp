/*
 * Checks a widget that shows an integer with digit images, and its timed counting towards a
 * target. The fixture registers ten digit frames of different grey levels, so one sampled pixel
 * tells which digit stands in a cell. The layout tests read canvas width, right edge and pixels
 * after a value or suffix changes. The counting tests advance time with Frame and watch the value
 * and the messages the actor receives.
 */
#include "engine/widgets/NumberText.h"

#include "tests/engine/objects/ServiceObjectFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace service_test {
namespace {

constexpr uint32_t kCounted = 80000120;

class NumberTextTest : public ServiceTest {
protected:
    NumberTextTest()
    {
        // Ten 5 x 7 digit frames, one grey level each (red == blue).
        std::vector<uint32_t> colours;
        // Digit d gets 0x101010 * (d + 1), so even 0 differs from black, and a grey reads the same
        // in either byte order.
        for (uint32_t i = 0; i < 10; ++i)
            colours.push_back(0x101010 * (i + 1));
        RegisterImage("Digits", 5, 7, colours);
    }
    NumberText* NewNumber(uint32_t flags)
    {
        auto* number = new NumberText();
        actor->AddObject(number);
        number->CreateDigits("Digits", flags);
        return number;
    }
    static uint32_t Rgb(CanvasObject* canvas, int x, int y) { return canvas->GetPixel(x, y) & 0xffffff; }
    static uint32_t Digit(int d) { return 0x101010u * uint32_t(d + 1); }
};

TEST_F(NumberTextTest, DigitsAreOneFrameWideAndTheMinusSignIsABlank)
{
    NumberText* number = NewNumber(BITMAP_TEXT_ALIGN_LEFT);
    EXPECT_EQ(number->GetCellWidth(), 10);
    EXPECT_EQ(number->GetCellHeight(), 7);
    EXPECT_EQ(number->GetGlyphCount(), 10u);
    number->SetValue(-12);
    CanvasObject* canvas = number->GetCanvas();
    // "-12" takes three cells of 5 pixels. The samples at x = 2, 7 and 12 are the middle columns
    // of those cells.
    EXPECT_EQ(canvas->GetWidth(), 15.0);
    EXPECT_NE(Rgb(canvas, 2, 3), Digit(1));
    EXPECT_EQ(Rgb(canvas, 7, 3), Digit(1));
    EXPECT_EQ(Rgb(canvas, 12, 3), Digit(2));
    number->AddValue(12);
    EXPECT_EQ(number->GetValue(), 0);
    EXPECT_EQ(Rgb(canvas, 2, 3), Digit(0));
}

TEST_F(NumberTextTest, SuffixShowsFromTheNextRefresh)
{
    NumberText* number = NewNumber(BITMAP_TEXT_ALIGN_LEFT);
    number->SetValue(7);
    number->SetSuffix("%");
    EXPECT_TRUE(number->GetTextFlags() & BITMAP_TEXT_SUFFIX);
    EXPECT_EQ(number->GetCanvas()->GetWidth(), 5.0);  // not yet
    number->Refresh();
    EXPECT_EQ(number->GetCanvas()->GetWidth(), 10.0);  // "7%": the suffix has no glyph, only a gap
    // Unlike setting the suffix, clearing it changes the width without a Refresh.
    number->ClearSuffix();
    EXPECT_EQ(number->GetCanvas()->GetWidth(), 5.0);
}

TEST_F(NumberTextTest, RightAlignedTextKeepsItsRightEdgeWhileGrowing)
{
    NumberText* number = NewNumber(BITMAP_TEXT_ALIGN_RIGHT);
    number->SetPosition(100, 40);
    // One, two and four digits: the left edge has to move while the right one stays at 100.
    for (int value : {5, 50, 5000}) {
        number->SetValue(value);
        EXPECT_EQ(number->GetCanvas()->GetRight(), 100.0) << value;
    }
}

TEST_F(NumberTextTest, CountingStepsToTheTargetAndThenSendsTheCompletion)
{
    NumberText* number = NewNumber(BITMAP_TEXT_ALIGN_LEFT);
    const EngineMessage done(actor->GetId(), kCounted, 0, 0);
    EXPECT_NE(number->CountTo(10, -3, 0, &done), 0u);  // the step's size counts
    std::vector<int> shown;
    for (int i = 0; i < 20; ++i) {
        Frame(40);
        // Records changes only. The expected list begins with 3, so the first step must be taken
        // within the first frame, or a 0 would be recorded before it.
        if (shown.empty() || shown.back() != number->GetValue())
            shown.push_back(number->GetValue());
    }
    // The last step is cut short: 9 + 3 would pass the target, so it ends on 10.
    EXPECT_EQ(shown, (std::vector<int>{3, 6, 9, 10}));
    int completions = 0;
    for (const EngineMessage& m : actor->received)
        completions += m.code == kCounted;
    EXPECT_EQ(completions, 1);
}

TEST_F(NumberTextTest, CountingDownAndStopping)
{
    NumberText* number = NewNumber(BITMAP_TEXT_ALIGN_LEFT);
    number->SetValue(100);
    number->CountTo(0, 0, 30, nullptr);  // step 0 counts as 1
    Frame(40);
    Frame(40);
    const int value = number->GetValue();
    EXPECT_LT(value, 100);
    EXPECT_GT(value, 90);
    number->StopCounting();
    for (int i = 0; i < 5; ++i)
        Frame(40);
    // Stopping may let one step through, but after these frames the value has to stand still.
    EXPECT_LE(number->GetValue(), value);
    EXPECT_GE(number->GetValue(), value - 1);  // at most a step already under way
    const int stopped = number->GetValue();
    Frame(40);
    EXPECT_EQ(number->GetValue(), stopped);
}

TEST_F(NumberTextTest, ExtremeTargetsCountWithoutOverflow)
{
    NumberText* number = NewNumber(BITMAP_TEXT_ALIGN_LEFT);
    number->SetValue(INT32_MIN);
    // The distance is 2^32 - 1 and the step's size 2^31, neither of which fits in an int32_t. Two
    // steps suffice: from -2^31 to 0, then limited to 2^31 - 1.
    number->CountTo(INT32_MAX, INT32_MIN, 30, nullptr);
    for (int i = 0; i < 6; ++i)
        Frame(40);
    EXPECT_EQ(number->GetValue(), INT32_MAX);
}

}  // namespace
}  // namespace service_test
