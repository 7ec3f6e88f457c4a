#include "engine/objects/ObjectModule.h"

#include "tests/engine/objects/SceneFixture.h"

#include <gtest/gtest.h>

namespace objects_test {
namespace {

using Rects = std::vector<EngineRect>;

TEST_F(SceneTest, SendDeliversAtOnceAndRefusesEmptyMessages)
{
    ProbeObject* o = Add(0, 0, 1, 1);
    o->answerBonus = 4;
    EngineMessage m(o->GetId(), 80000001, 1, 2);
    // The answer is the handler's own return value: 1 from the base class plus the bonus of 4.
    EXPECT_EQ(root->SendMessage(m), 5);
    ASSERT_EQ(o->received.size(), 1u);
    // Three refusals that each answer 0: receiver 0, code 0, and an id that no object has. The
    // unchanged count below shows that none of them reached o by another route.
    EXPECT_EQ(root->SendMessage(EngineMessage(0, 80000001, 0, 0)), 0);
    EXPECT_EQ(root->SendMessage(EngineMessage(o->GetId(), 0, 0, 0)), 0);
    EXPECT_EQ(root->SendMessage(EngineMessage(9999, 80000001, 0, 0)), 0);
    EXPECT_EQ(o->received.size(), 1u);
}

TEST_F(SceneTest, PostedCopiesArriveNextFrameInOrderAsPosted)
{
    ProbeObject* o = Add(0, 0, 1, 1);
    EngineMessage m(o->GetId(), 80000001, 1, 0);
    EXPECT_EQ(root->PostMessage(m), 1);
    // The same record is posted twice with different params. Seeing 1 and then 2 after the frame
    // proves both the order and that each post took its own copy.
    m.param = 2;
    root->PostMessage(m);
    m.param = 99;  // the caller's record changes after posting
    EXPECT_TRUE(o->received.empty());
    Frame();
    ASSERT_EQ(o->received.size(), 2u);
    EXPECT_EQ(o->received[0].param, 1u);
    EXPECT_EQ(o->received[1].param, 2u);
}

TEST_F(SceneTest, PostToAnObjectRemovedBeforeDeliveryIsDropped)
{
    ProbeObject* o = Add(0, 0, 1, 1);
    // Read the id before the removal, since o must not be dereferenced once its object is gone.
    const uint32_t id = o->GetId();
    root->PostMessage(EngineMessage(id, 80000001, 0, 0));
    module->RemoveObject(id);
    Frame();  // nothing to deliver to; the copy goes back to the pool
    EXPECT_EQ(module->FindById(id), nullptr);
}

TEST_F(SceneTest, BroadcastReachesMessageLinkedChildrenOnly)
{
    ProbeObject* parent = Add(0, 0, 1, 1);
    ProbeObject* linked = Add(0, 0, 1, 1);
    ProbeObject* other = Add(0, 0, 1, 1);
    parent->AddChild(linked, LINK_MESSAGES);
    parent->AddChild(other, LINK_MOVE);
    // The receiver in the record is 0 because the links choose who gets it. Only the child linked
    // with LINK_MESSAGES records it; LINK_MOVE alone does not pass messages on.
    parent->Broadcast(EngineMessage(0, 80000003, 0, 0));
    EXPECT_EQ(linked->received.size(), 1u);
    EXPECT_TRUE(other->received.empty());
}

// Covers three kinds of record ownership: a heap record the module frees, a record freed by its
// own release function, and a stack record that stays with its sender. All three must reach o in
// posting order.
TEST_F(SceneTest, DeliverAndFreeAndInputEventRecords)
{
    ProbeObject* o = Add(0, 0, 1, 1);
    core.PostEngineMessage(CORVANE_MODULE_OBJECT, OM_DELIVER_AND_FREE,
                           MessageData(new EngineMessage(o->GetId(), 80000010, 0, 0)), 0);
    // The release lambda captures nothing, so its counter has to be static to be reachable from
    // inside it.
    static int released = 0;
    auto* releasable = new ReleasableMessage{EngineMessage(o->GetId(), 80000011, 0, 0),
                                             [](uintptr_t, ReleasableMessage* r, uintptr_t) {
                                                 ++released;
                                                 delete r;
                                             }};
    // With OM_FREE_WITH_RELEASER the record's own function is called to dispose of it. That
    // function deletes the record, so the test must not delete it as well.
    core.PostEngineMessage(CORVANE_MODULE_OBJECT, OM_DELIVER_AND_FREE, MessageData(releasable), OM_FREE_WITH_RELEASER);
    auto input = std::make_unique<testing_support::ScriptedModule>(CORVANE_MODULE_INPUT, "InputModule");
    testing_support::ScriptedModule* inputModule = input.get();
    core.LoadModule(std::move(input), 1, 0);
    // This record lives on the stack and only its address is posted, so it has to stay in scope
    // until both frames have run.
    EngineMessage event(o->GetId(), EV_CLICK, 0, 0);
    core.PostEngineMessage(CORVANE_MODULE_OBJECT, OM_INPUT_EVENT, MessageData(&event), 0);
    Frame();
    Frame();
    ASSERT_EQ(o->received.size(), 3u);
    EXPECT_EQ(o->received[0].code, 80000010u);
    EXPECT_EQ(o->received[1].code, 80000011u);
    EXPECT_EQ(o->received[2].code, EV_CLICK);
    EXPECT_EQ(released, 1);
    // An input record's sender gets it back through the message's release; a record
    // posted without one stays its sender's, and nothing is sent back.
    EXPECT_TRUE(inputModule->messages.empty());
}

TEST_F(SceneTest, DrawOrderByLayerDepthThenId)
{
    ProbeObject* a = Add(10, 10, 4, 4);
    ProbeObject* b = Add(10, 10, 4, 4);
    a->SetDepth(5);
    b->SetDepth(5);
    a->Invalidate();
    b->Invalidate();
    a->AddFlags(OBJ_FLAG_INPUT);
    b->AddFlags(OBJ_FLAG_INPUT);
    EXPECT_LT(module->IndexInDrawOrder(a->GetId()), module->IndexInDrawOrder(b->GetId()));
    EXPECT_EQ(module->HitTestObjects(10, 10), a);  // equal layer and depth: the lower id
    EXPECT_EQ(module->CheckDrawOrder(), 1);

    ProbeObject* low = Add(50, 50, 10, 10);
    ProbeObject* high = Add(50, 50, 10, 10);
    // Layer outranks depth: low has the far greater depth, 900000 against -50000, yet high is hit
    // first because it sits in layer 5.
    low->SetDepth(900000);
    low->SetInputEnabled(1);
    low->Invalidate();
    high->SetLayer(5);
    high->SetDepth(-50000);
    high->SetInputEnabled(1);
    high->Invalidate();
    EXPECT_EQ(module->HitTestObjects(50, 50), high);
    EXPECT_EQ(module->CheckDrawOrder(), 1);
    // Hiding through SetVisible takes the object out of the draw order without a separate
    // Invalidate, so the hit falls through to low.
    high->SetVisible(0);
    EXPECT_EQ(module->IndexInDrawOrder(high->GetId()), -1);
    EXPECT_EQ(module->HitTestObjects(50, 50), low);
    // The flag affects hit tests only: low stays shown but is skipped, and with high hidden
    // nothing is left at this point.
    low->AddFlags(OBJ_FLAG_HIT_TRANSPARENT);
    EXPECT_EQ(module->HitTestObjects(50, 50), nullptr);
}

TEST_F(SceneTest, HitFloorAndHiddenAndBackmostIndex)
{
    ProbeObject* o = Add(20, 20, 10, 10);
    o->SetInputEnabled(1);
    EXPECT_EQ(module->HitTestObjects(20, 20), o);
    // The floor shuts out objects that lie below it, so raising it to 0 hides o from hit tests
    // while o itself is unchanged.
    module->SetHitFloor(0);
    EXPECT_EQ(module->HitTestObjects(20, 20), nullptr);  // layer 0, negative depth
    module->SetHitFloor(kDefaultHitFloor);
    EXPECT_EQ(module->IndexInDrawOrder(o->GetId()), 0);  // root is not shown
    o->Hide();
    o->Invalidate();
    EXPECT_EQ(module->IndexInDrawOrder(o->GetId()), -1);
}

TEST_F(SceneTest, HitTestUsesViewCoordinates)
{
    module->SetViewCentre(500, 300);  // the view's left is now 100
    ProbeObject* o = Add(120, 20, 10, 10);
    o->SetInputEnabled(1);
    // Hit points are relative to the view. With the view's left at 100, the point (20, 20) means
    // (120, 20) in the scene, which is o's centre.
    EXPECT_EQ(module->HitTestObjects(20, 20), o);
    EXPECT_EQ(module->GetViewRect(), (EngineRect{100, 0, 900, 600}));
}

TEST_F(SceneTest, DirtyRectanglesMergeByColumnAndRowAndClipToTheView)
{
    module->AddDirtyRect(EngineRect{0, 0, 10, 10});
    // Both rectangles span columns 0 to 10, so they join into one even though rows 10 to 20
    // between them were never dirty.
    module->AddDirtyRect(EngineRect{0, 20, 10, 30});
    EXPECT_EQ(module->GetDirtyRects(), (Rects{{0, 0, 10, 30}}));
    // Shares neither its columns nor its rows with the first, so it stays a separate entry.
    module->AddDirtyRect(EngineRect{50, 50, 60, 60});
    EXPECT_EQ(module->GetDirtyRects(), (Rects{{0, 0, 10, 30}, {50, 50, 60, 60}}));
    module->AddDirtyRect(EngineRect{2, 2, 5, 5});  // inside the first
    module->AddDirtyRect(EngineRect{40, 40, 70, 70});  // holds the second
    // Clipping to the 800 x 600 view turns this into {0, 590, 5, 600}. Its columns 0 to 5 differ
    // from the first entry's 0 to 10, so the two are not joined.
    module->AddDirtyRect(EngineRect{-20, 590, 5, 700});
    EXPECT_EQ(module->GetDirtyRects(), (Rects{{0, 0, 10, 30}, {40, 40, 70, 70}, {0, 590, 5, 600}}));
    module->AddDirtyRect(EngineRect{900, 0, 950, 10});  // outside the view
    EXPECT_EQ(module->GetDirtyRects().size(), 3u);
}

TEST_F(SceneTest, DrawListHoldsTheObjectsOfTheDirtyAreasOnce)
{
    ProbeObject* a = Add(20, 20, 10, 10);
    ProbeObject* b = Add(300, 300, 10, 10);
    Frame();
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].objectIds, (std::vector<uint32_t>{a->GetId(), b->GetId()}));
    Frame();
    EXPECT_EQ(lists.size(), 1u);  // nothing changed: no list
    // The move shifts the area from columns 15-25 to 20-30. Old and new share rows 15-25 and
    // merge, and b lies outside them, so only a is listed.
    a->MoveBy(5, 0);
    a->Invalidate();
    Frame();
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[1].objectIds, (std::vector<uint32_t>{a->GetId()}));
    EXPECT_EQ(lists[1].rectangles, (Rects{{15, 15, 30, 25}}));  // old and new areas, one row
    EXPECT_EQ(module->GetDirtyRects().size(), 0u);
}

TEST_F(SceneTest, DrawNodesAreViewRelative)
{
    // The object at (120, 70) ends up at (20, 20) once the view's left and top are taken off. The
    // list's rectangles are shifted in the same way.
    module->SetViewCentre(500, 350);  // view left 100, top 50
    Frame();
    lists.clear();
    Add(120, 70, 10, 10);
    Frame();
    ASSERT_EQ(lists.size(), 1u);
    ASSERT_EQ(lists[0].geometry.size(), 1u);
    EXPECT_EQ(lists[0].geometry[0].x, 20.0);
    EXPECT_EQ(lists[0].geometry[0].y, 20.0);
    EXPECT_EQ(lists[0].rectangles, (Rects{{15, 15, 25, 25}}));
}

TEST_F(SceneTest, FullRedrawAndMinimizedWindow)
{
    ProbeObject* a = Add(20, 20, 10, 10);
    ProbeObject* b = Add(300, 300, 10, 10);
    Frame();
    lists.clear();
    module->SetFullRedraw(1);
    // Only a changes, but full redraw replaces the dirty area by the whole view, so b is drawn
    // again too.
    a->MoveBy(1, 0);
    a->Invalidate();
    Frame();
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].rectangles, (Rects{{0, 0, 800, 600}}));
    EXPECT_EQ(lists[0].objectIds.size(), 2u);
    module->SetFullRedraw(0);

    // While the window is minimized the dirty areas are kept, not dropped: two frames yield no
    // list, and the first frame after restoring draws b's change.
    module->SetMainWindowMinimized(true);
    b->MoveBy(1, 0);
    b->Invalidate();
    Frame();
    Frame();
    EXPECT_EQ(lists.size(), 1u);
    module->SetMainWindowMinimized(false);
    Frame();
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[1].objectIds, (std::vector<uint32_t>{b->GetId()}));
}

TEST_F(SceneTest, RemovingAShownObjectRedrawsItsArea)
{
    ProbeObject* a = Add(20, 20, 10, 10);
    Frame();
    lists.clear();
    const uint32_t id = a->GetId();
    module->RemoveObject(id);
    Frame();
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].rectangles, (Rects{{15, 15, 25, 25}}));
    // The list still goes out with no object in it, because the vacated area has to be repainted.
    EXPECT_TRUE(lists[0].objectIds.empty());
    module->RemoveObject(id);  // gone already: ignored
}

// The removal repaints the stored rectangle: the one last drawn, also when the object was
// since moved or flagged hidden without an update.
TEST_F(SceneTest, RemovingRedrawsTheRectangleLastDrawn)
{
    ProbeObject* moved = Add(20, 20, 10, 10);
    ProbeObject* hidden = Add(100, 100, 10, 10);
    Frame();
    lists.clear();
    moved->SetPosition(300, 300);
    hidden->AddFlags(OBJ_FLAG_HIDDEN);
    module->RemoveObject(moved->GetId());
    module->RemoveObject(hidden->GetId());
    Frame();
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].rectangles, (Rects{{15, 15, 25, 25}, {95, 95, 105, 105}}));
}

TEST_F(SceneTest, FindByNameIsCaseSensitiveAndFocusGoesUp)
{
    ProbeObject* parent = Add(0, 0, 1, 1);
    ProbeObject* child = Add(0, 0, 1, 1);
    parent->SetName("object_cursor");
    EXPECT_EQ(module->FindByName("object_cursor"), parent);
    EXPECT_EQ(module->FindByName("Object_Cursor"), nullptr);
    // Link flags of 0 still make parent the child's parent, which is enough for the focus search
    // to climb to it. An answer of 0 means no focusable object was found.
    parent->AddChild(child, 0);
    EXPECT_EQ(module->FindFocusTarget(child->GetId()), 0u);
    parent->SetFocusable(1);
    EXPECT_EQ(module->FindFocusTarget(child->GetId()), parent->GetId());
    EXPECT_EQ(module->FindFocusTarget(12345), 0u);
}

TEST_F(SceneTest, ViewSizeAroundTheCentre)
{
    EXPECT_EQ(module->GetViewRect(), (EngineRect{0, 0, 800, 600}));
    // Half of 801 is 400.5, so the left edge is 400 - 400.5 = -0.5, rounded down to -1. The right
    // edge is then -1 + 801 = 800.
    module->SetViewSize(801, 600);
    EXPECT_EQ(module->GetViewRect().left, -1);
    EXPECT_EQ(module->GetViewRect().right, 800);
}

TEST_F(SceneTest, MaxDepthInLayerCountsAllLiveObjects)
{
    ProbeObject* a = Add(0, 0, 1, 1);
    ProbeObject* b = Add(0, 0, 1, 1);
    a->SetLayer(3);
    b->SetLayer(3);
    a->SetDepth(40);
    b->SetDepth(-2);
    EXPECT_EQ(module->MaxDepthInLayer(3), 40.0);
    // BringToFront goes one above the layer's greatest depth: 40 + 1 = 41. A layer without objects
    // reports 0.
    b->BringToFront();
    EXPECT_EQ(b->GetDepth(), 41.0);
    EXPECT_EQ(module->MaxDepthInLayer(7), 0.0);
}

TEST_F(SceneTest, ObjectCountAndReleaseRemoveEverything)
{
    // Counted relative to the start, since the fixture has already added the root.
    const int before = module->GetObjectCount();
    ProbeObject* parent = Add(0, 0, 1, 1);
    ProbeObject* child = Add(0, 0, 1, 1);
    parent->AddChild(child, LINK_OWNED);
    EXPECT_EQ(module->GetObjectCount(), before + 2);
    // The object pointers dangle from here on, so nothing is read after the unload. The test
    // passes if the teardown itself runs through.
    core.UnloadModule(CORVANE_MODULE_OBJECT);  // releases and deletes every object
    SUCCEED();
}

// Without a core the module was never loaded: it must hand out null events and answer 0 to
// messages, while its id and name are already valid.
TEST(ObjectModuleStandaloneTest, UninitialisedModuleHandsOutNoEvents)
{
    ObjectModule module(std::make_unique<TextRenderer>(std::make_unique<platform::BoxGlyphRasterizer>()));
    EXPECT_EQ(module.NewTimedEvent(), nullptr);
    EXPECT_EQ(module.NewEventGroup(), nullptr);
    EXPECT_EQ(module.GetId(), CORVANE_MODULE_OBJECT);
    EXPECT_STREQ(module.GetName(), "ObjectModule");
    EXPECT_EQ(module.OnMessage(1022, 0, 0), 0);
}

}  // namespace
}  // namespace objects_test
