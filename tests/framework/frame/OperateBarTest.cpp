/*
 * Checks the operation bar: its skin picture becomes its body, and Layout spreads its children
 * across its width. The bar is built when it is added to the actor, so the skin has to be
 * registered before that.
 */
#include "framework/frame/OperateBar.h"

#include "engine/objects/PictureObject.h"
#include "tests/support/HeadlessEngine.h"

#include <gtest/gtest.h>

namespace {

using testing_support::HeadlessEngineTest;

class OperateBarTest : public HeadlessEngineTest {};

TEST_F(OperateBarTest, SkinBecomesTheBody)
{
    RegisterImage(OperateBar::kSkin, 90, 20);
    auto* bar = new OperateBar();
    actor->AddObject(bar);
    EXPECT_STREQ(bar->GetName(), "OpereateBar");
    ASSERT_NE(bar->GetBody(), bar);
    EXPECT_NE(dynamic_cast<PictureObject*>(bar->GetBody()), nullptr);
    EXPECT_EQ(bar->GetWidth(), 90);
    EXPECT_TRUE(bar->IsShown());
}

TEST_F(OperateBarTest, MissingSkinStopsCreation)
{
    auto* bar = new OperateBar();
    actor->AddObject(bar);
    // Without a registered skin the bar remains its own body and stays hidden.
    EXPECT_EQ(bar->GetBody(), bar);
    EXPECT_FALSE(bar->IsShown());
}

TEST_F(OperateBarTest, ThreeChildrenSpreadAtEqualGaps)
{
    RegisterImage(OperateBar::kSkin, 90, 20);
    auto* bar = new OperateBar();
    actor->AddObject(bar);
    bar->SetPosition(60, 40);
    EngineObject* probes[3];
    // The slots count from 0, while the formula below counts the children from 1.
    for (int k = 0; k < 3; ++k) {
        probes[k] = actor->CreateCanvas(10, 6, 0);
        bar->SetChild(k, probes[k]);
    }
    bar->Layout();
    // left 15, width 90, child 10: gap 15, centres at 35, 60, 85.
    const double left = bar->GetLeft();
    // The gap is what the children leave free, shared by four spaces: (90 - 3 * 10) / 4 = 15.
    for (int k = 1; k <= 3; ++k) {
        EXPECT_DOUBLE_EQ(probes[k - 1]->GetX(), left + k * 15 + (k - 0.5) * 10) << k;
        EXPECT_DOUBLE_EQ(probes[k - 1]->GetY(), bar->GetY()) << k;
    }
}

}  // namespace
