/*
 * Checks scene objects alone and linked together: limits of their values, what children follow,
 * listeners, dragging, hit tests, focus, ownership and layers. The first two tests use objects on
 * the stack that belong to no scene. The others build on the SceneTest fixture, where Add returns
 * an object in the scene with its centre at the first two numbers and its size in the last two.
 * Messages go through root to the object whose id they carry.
 */
#include "engine/objects/EngineObject.h"

#include "tests/engine/objects/SceneFixture.h"

#include <gtest/gtest.h>

#include <limits>

namespace objects_test {
namespace {

TEST(EngineObjectDetachedTest, FreshObjectAndDetachedOperations)
{
    EngineObject o;
    EXPECT_EQ(o.GetX(), -100000.0);
    EXPECT_EQ(o.GetY(), -100000.0);
    EXPECT_EQ(o.GetAlpha(), 1.0);
    EXPECT_EQ(o.GetDepth(), 0.0);
    EXPECT_EQ(o.IsShown(), 0);
    EXPECT_EQ(o.IsAttached(), 0);
    EXPECT_EQ(o.SendMessage(EngineMessage(1, 2, 0, 0)), 0);
    EXPECT_EQ(o.PostMessage(EngineMessage(1, 2, 0, 0)), 0);
    EXPECT_EQ(o.BringToFront(), 0);
    EngineObject child;
    EXPECT_EQ(o.AddObject(&child), 0);
    o.Invalidate();  // nothing to tell
}

TEST(EngineObjectDetachedTest, DepthLayerAndSizeLimits)
{
    EngineObject o;
    o.SetDepth(2000000);
    EXPECT_EQ(o.GetDepth(), 999989.0);
    o.SetDepth(-5);
    EXPECT_EQ(o.GetDepth(), -5.0);
    o.SetLayer(5000000);
    EXPECT_EQ(o.GetLayer(), 1000000u);
    // SetLayer stops at 1000000, and the top layer lies 100 above that, so no layer given through
    // SetLayer can reach an object brought to the top.
    o.BringToTop();
    EXPECT_EQ(o.GetLayer(), 1000100u);
    EXPECT_TRUE(o.GetFlags() & OBJ_FLAG_TOPMOST);
    o.ResizeTo(-3, 4);
    EXPECT_EQ(o.GetWidth(), 0.0);
    EXPECT_EQ(o.GetHeight(), 4.0);
    o.SetName(nullptr);
    o.SetName("a");
    o.SetName("");
    EXPECT_STREQ(o.GetName(), "a");
}

TEST_F(SceneTest, AttachedObjectsAreNumberedAndPlacedByCreation)
{
    ProbeObject* a = Add(0, 0, 1, 1);
    ProbeObject* b = Add(0, 0, 1, 1);
    // Ids start with the root at 1 and the starting depth is id - 10000, which gives the root 1 -
    // 10000 = -9999. Later objects have greater ids and so greater depths.
    EXPECT_EQ(root->GetId(), 1u);
    EXPECT_EQ(root->GetDepth(), -9999.0);
    EXPECT_EQ(a->GetDepth(), a->GetId() - 10000.0);
    EXPECT_LT(a->GetDepth(), b->GetDepth());
}

TEST_F(SceneTest, LinkFlagsDecideWhatChildrenFollow)
{
    ProbeObject* parent = Add(100, 100, 20, 20);
    ProbeObject* moves = Add(100, 100, 10, 10);
    ProbeObject* free = Add(100, 100, 10, 10);
    // A new link answers 1 for the first child and 2 for the second. An answer of 0 means that no
    // link was added: the child was linked already, was the parent itself or was null.
    EXPECT_EQ(parent->AddChild(moves, LINK_MOVE | LINK_ALPHA | LINK_DEPTH | LINK_SIZE | LINK_CLIP), 1);
    EXPECT_EQ(parent->AddChild(free, 0), 2);
    EXPECT_EQ(parent->AddChild(free, LINK_MOVE), 0);  // already linked: flags replaced
    EXPECT_EQ(parent->GetChildFlags(free->GetId()), LINK_MOVE);
    parent->SetChildFlags(free->GetId(), 0);
    EXPECT_EQ(parent->AddChild(parent, 0), 0);
    EXPECT_EQ(parent->AddChild(nullptr, 0), 0);

    parent->MoveBy(5, -5);
    parent->SetAlpha(0.5);
    parent->MoveDepth(3);
    parent->SetSize(40, 30);
    parent->SetClipRect(1, 2, 3, 4);
    EXPECT_EQ(moves->GetX(), 105.0);
    EXPECT_EQ(moves->GetY(), 95.0);
    EXPECT_EQ(moves->GetAlpha(), 0.5);
    EXPECT_EQ(moves->GetWidth(), 40.0);
    EXPECT_EQ(moves->GetClipRect(), (EngineRect{1, 2, 3, 4}));
    EXPECT_TRUE(moves->GetFlags() & OBJ_FLAG_CLIP);
    EXPECT_EQ(free->GetX(), 100.0);
    EXPECT_EQ(free->GetAlpha(), 1.0);
    EXPECT_EQ(free->GetWidth(), 10.0);
    EXPECT_EQ(moves->GetParent(), parent);
    EXPECT_EQ(parent->Contains(moves->GetId()), 1);
    EXPECT_EQ(root->Contains(moves->GetId()), 0);
}

TEST_F(SceneTest, ScaleResizeAndRotateReachLinkedChildren)
{
    ProbeObject* parent = Add(0, 0, 10, 20);
    ProbeObject* child = Add(10, 0, 5, 5);
    parent->AddChild(child, LINK_SCALE | LINK_ROTATE);
    parent->ResizeTo(20, 10);
    // The child is scaled by the parent's own ratios: 20 / 10 doubles the width from 5 to 10, and
    // 10 / 20 halves the height from 5 to 2.5.
    EXPECT_EQ(child->GetWidth(), 10.0);
    EXPECT_EQ(child->GetHeight(), 2.5);
    // A parent without size hands its new size on.
    ProbeObject* empty = Add(0, 0, 0, 0);
    ProbeObject* inner = Add(0, 0, 3, 3);
    empty->AddChild(inner, LINK_SCALE);
    empty->ResizeTo(8, 9);
    EXPECT_EQ(inner->GetWidth(), 8.0);
    EXPECT_EQ(inner->GetHeight(), 9.0);

    parent->RotateBy(90);
    EXPECT_EQ(parent->GetAngle(), 90.0);
    EXPECT_EQ(child->GetAngle(), 90.0);
    // The child circles the parent's centre at (0, 0), keeping its distance of 10. The tolerance
    // is for the rounding of the turned coordinates.
    EXPECT_NEAR(child->GetX(), 0.0, 0.001);
    EXPECT_NEAR(child->GetY(), -10.0, 0.001);  // counter-clockwise: up on the screen
    parent->SetAngle(0);
    EXPECT_NEAR(child->GetX(), 10.0, 0.001);
}

TEST_F(SceneTest, HideWithParentRemembersWhichChildrenWereShown)
{
    ProbeObject* parent = Add(0, 0, 10, 10);
    ProbeObject* shown = Add(0, 0, 5, 5);
    ProbeObject* hiddenBefore = Add(0, 0, 5, 5);
    hiddenBefore->Hide();
    parent->AddChild(shown, LINK_HIDE_WITH_PARENT);
    parent->AddChild(hiddenBefore, LINK_HIDE_WITH_PARENT);
    // Hiding the parent marks the links of children that were visible at that moment. Show brings
    // back the marked ones and clears the mark, so a child hidden beforehand stays hidden.
    parent->Hide();
    EXPECT_EQ(shown->IsShown(), 0);
    EXPECT_TRUE(parent->GetChildFlags(shown->GetId()) & LINK_WAS_SHOWN);
    EXPECT_FALSE(parent->GetChildFlags(hiddenBefore->GetId()) & LINK_WAS_SHOWN);
    parent->Show();
    EXPECT_EQ(shown->IsShown(), 1);
    EXPECT_EQ(hiddenBefore->IsShown(), 0);
    EXPECT_FALSE(parent->GetChildFlags(shown->GetId()) & LINK_WAS_SHOWN);
}

TEST_F(SceneTest, ListenersKeepTheFirstOfEqualEntriesAndEnableInput)
{
    ProbeObject* o = Add(0, 0, 10, 10);
    ProbeObject* follower = Add(0, 0, 10, 10);
    o->AddChild(follower, LINK_LISTENERS);
    o->Listen(EV_CLICK, 7, 80000001, 1, 0);
    o->Listen(EV_CLICK, 7, 80000001, 2, 0);  // only param differs: ignored
    o->Listen(EV_CLICK, 8, 80000001, 3, 0);
    o->Listen(80000005, 7, 80000002, 0, 0);  // not an input code: not passed on
    ASSERT_EQ(o->GetListeners().size(), 3u);
    EXPECT_EQ(o->FindListener(EV_CLICK)->param, 1u);
    // The index is both input and output: the search starts at entry 1, finds the second click
    // there and leaves 2, the place to go on from. Entry 2 has another code, so the next call
    // returns null.
    size_t index = 1;
    const EngineMessage* second = o->FindNextListener(EV_CLICK, index);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->param, 3u);
    EXPECT_EQ(index, 2u);
    EXPECT_EQ(o->FindNextListener(EV_CLICK, index), nullptr);
    EXPECT_EQ(o->IsInputEnabled(), 1);
    EXPECT_EQ(follower->GetListeners().size(), 2u);
    EXPECT_EQ(follower->IsInputEnabled(), 1);
}

TEST_F(SceneTest, DraggingMovesTheObjectAndUndraggingKeepsPressAndRelease)
{
    ProbeObject* o = Add(50, 50, 10, 10);
    o->SetDraggable(1);
    ASSERT_NE(o->FindListener(EV_LDRAG), nullptr);
    // The drag listener turns EV_LDRAG into EV_DRAG_MOVE, the message that moves the object by the
    // last two fields of the motion: 50 + 7 and 50 - 3.
    EXPECT_EQ(o->FindListener(EV_LDRAG)->code, EV_DRAG_MOVE);
    InputMotion motion{0, 0, 7, -3};
    EngineMessage drag(o->GetId(), EV_DRAG_MOVE, 0, MessageData(&motion));
    root->SendMessage(drag);
    EXPECT_EQ(o->GetX(), 57.0);
    EXPECT_EQ(o->GetY(), 47.0);
    EngineMessage noData(o->GetId(), EV_LDRAG, 0, 0);
    root->SendMessage(noData);
    EXPECT_EQ(o->GetX(), 57.0);
    o->RemoveListener(EV_LDRAG);
    EXPECT_NE(o->FindListener(EV_LBUTTON_DOWN), nullptr);
    EXPECT_NE(o->FindListener(EV_LBUTTON_UP), nullptr);
    EXPECT_EQ(o->FindListener(EV_LDRAG), nullptr);
}

// Keeps the last clip it was given so that a test can read it. The client origin of (100, 200)
// lies away from zero, so a missing shift to screen coordinates would show up in the rectangle.
class RecordingConfinement : public CursorConfinement {
public:
    bool GetCursorClip(EngineRect* out) override
    {
        *out = clip;
        return clipped;
    }
    void SetCursorClip(const EngineRect* c) override
    {
        clipped = c != nullptr;
        if (c)
            clip = *c;
    }
    EnginePoint GetClientOrigin() override { return EnginePoint{100, 200}; }
    EngineRect clip{};
    bool clipped = false;
};

TEST_F(SceneTest, ConfinedDragClipsTheCursorAndRestoresIt)
{
    RecordingConfinement host;
    module->SetCursorConfinement(&host);
    ProbeObject* o = Add(50, 50, 10, 10);
    o->SetClipRect(10, 20, 30, 40);
    o->AddFlags(OBJ_FLAG_CONFINE_CURSOR);
    root->SendMessage(EngineMessage(o->GetId(), EV_LBUTTON_DOWN, 0, 0));
    EXPECT_TRUE(host.clipped);
    // The object's clip is shifted by the client origin: 10 + 100, 20 + 200, 30 + 100 and 40 +
    // 200.
    EXPECT_EQ(host.clip, (EngineRect{110, 220, 130, 240}));
    root->SendMessage(EngineMessage(o->GetId(), EV_LBUTTON_UP, 0, 0));
    EXPECT_FALSE(host.clipped);
    // The host is a local of this test while the module belongs to the fixture and outlives it, so
    // the pointer has to be taken back first.
    module->SetCursorConfinement(nullptr);
}

struct CountedBlock : MessageParamBlock {
    explicit CountedBlock(int* counter) : count(counter) {}
    ~CountedBlock() override { ++*count; }
    int* count;
};

TEST_F(SceneTest, BaseHandlerShowsHidesFreesAndAnswersOne)
{
    ProbeObject* o = Add(50, 50, 10, 10);
    EXPECT_EQ(root->SendMessage(EngineMessage(o->GetId(), EV_HIDE, 0, 0)), 1);
    EXPECT_EQ(o->IsShown(), 0);
    EXPECT_EQ(root->SendMessage(EngineMessage(o->GetId(), EV_SHOW, 0, 0)), 1);
    EXPECT_EQ(o->IsShown(), 1);
    int freed = 0;
    // The block goes with the message and the handler deletes it, so the test must not. Each of
    // the two codes frees one block, hence 2.
    root->SendMessage(EngineMessage(o->GetId(), EV_FREE_PARAM, MessageData(new CountedBlock(&freed)), 0));
    root->SendMessage(EngineMessage(o->GetId(), EV_FREE_PARAM_2, MessageData(new CountedBlock(&freed)), 0));
    EXPECT_EQ(freed, 2);
    EXPECT_EQ(root->SendMessage(EngineMessage(o->GetId(), EV_FREE_PARAM, 0, 0)), 1);
    EXPECT_EQ(root->SendMessage(EngineMessage(o->GetId(), 80000077, 0, 0)), 1);
}

TEST_F(SceneTest, HitTestOfPlainTurnedAndClippedObjects)
{
    ProbeObject* o = Add(5, 5, 10, 10);
    EXPECT_EQ(o->HitTest(0, 0), 1);
    // The object covers 0 up to but not including 10 on both axes, so x 10 is already a miss.
    EXPECT_EQ(o->HitTest(10, 5), 0);
    o->SetAngle(30);
    EXPECT_EQ(o->HitTest(5, 5), 1);
    EXPECT_EQ(o->HitTest(40, 40), 0);
    // The corners of the turned square reach about 7.1 from the centre, and this point is 11 away.
    EXPECT_EQ(o->HitTest(5, 16), 0);
    o->SetAngle(0);
    o->SetClipRect(0, 0, 5, 5);
    EXPECT_EQ(o->HitTest(4, 4), 1);
    EXPECT_EQ(o->HitTest(5, 4), 0);
}

TEST_F(SceneTest, FarOrUndefinedPositionsHitNothingAndMoveClipsSafely)
{
    ProbeObject* o = Add(5, 5, 10, 10);
    o->SetClipRect(0, 0, 10, 10);
    o->AddFlags(OBJ_FLAG_CLIP_FOLLOWS);
    o->MoveBy(1e300, -1e300); // the clip is held at the ends of the integer range
    EXPECT_EQ(o->HitTest(5, 5), 0);
    o->SetPosition(std::numeric_limits<double>::quiet_NaN(), 3e9);
    o->SetAngle(45);
    EXPECT_EQ(o->HitTest(5, 5), 0);
}

TEST_F(SceneTest, PixelHitAsksTheDrawable)
{
    // A 2 x 1 image: the left pixel opaque, the right one clear; drawn at 20 x 10.
    uint8_t pixels[8] = {1, 2, 3, 255, 0, 0, 0, 0};
    ImageRecord record{};
    record.width = 2;
    record.height = 1;
    record.pixels = pixels;
    record.byteSize = sizeof(pixels);
    record.frameCount = 1;
    record.colourKey = kNoColour;
    ImageFrameInfo info{};
    info.record = &record;
    info.width = 2;
    info.height = 1;
    info.matteColour = kNoColour;
    ProbeObject* o = Add(10, 5, 20, 10);
    o->handle.SetFrameInfo(info);
    o->AddFlags(OBJ_FLAG_PIXEL_HIT);
    // The object spans x 0 to 20 over two pixels, 10 units each: 3 falls on the opaque left pixel,
    // 15 on the clear right one, and 40 outside.
    EXPECT_EQ(o->HitTest(3, 5), 1);
    EXPECT_EQ(o->HitTest(15, 5), 0);
    EXPECT_EQ(o->HitTest(40, 5), 0);
    o->drawn = false;
    EXPECT_EQ(o->HitTest(3, 5), 0);
}

TEST_F(SceneTest, FocusIsFoundInChildren)
{
    ProbeObject* parent = Add(0, 0, 1, 1);
    ProbeObject* child = Add(0, 0, 1, 1);
    parent->AddChild(child, 0);
    EXPECT_EQ(parent->HasFocus(), 0);
    child->AddFlags(OBJ_FLAG_FOCUSED);
    EXPECT_EQ(parent->HasFocus(), 1);
}

TEST_F(SceneTest, RemovingAChildKeepsItAndDestroyingTheParentDeletesOwnedChildren)
{
    ProbeObject* parent = Add(0, 0, 1, 1);
    ProbeObject* owned = Add(0, 0, 1, 1);
    ProbeObject* unlinked = Add(0, 0, 1, 1);
    ProbeObject* notOwned = Add(0, 0, 1, 1);
    parent->AddChild(owned, LINK_OWNED);
    parent->AddChild(unlinked, LINK_OWNED);
    parent->AddChild(notOwned, 0);
    // The ids are copied first because the owned child is deleted with its parent and its pointer
    // may not be used after that.
    const uint32_t ownedId = owned->GetId();
    const uint32_t unlinkedId = unlinked->GetId();
    // This only cuts the link: the object stays in the module, and since it is no longer a child,
    // it outlives the parent despite LINK_OWNED.
    parent->RemoveChild(unlinkedId);
    EXPECT_EQ(unlinked->GetParent(), nullptr);
    EXPECT_EQ(module->FindById(unlinkedId), unlinked);
    module->RemoveObject(parent->GetId());
    EXPECT_EQ(module->FindById(ownedId), nullptr);
    EXPECT_EQ(module->FindById(unlinkedId), unlinked);
    EXPECT_EQ(notOwned->GetParent(), nullptr);
}

TEST_F(SceneTest, OwnerComesFromTheCreatorAndHookRuns)
{
    struct Owner : ProbeObject {
        void OnOwnerSet(EngineObject* owned) override { owners.push_back(owned); }
        std::vector<EngineObject*> owners;
    };
    auto* owner = new Owner();
    root->AddObject(owner);
    ProbeObject* creator = Add(0, 0, 1, 1);
    creator->SetOwner(owner);
    creator->SetOwner(nullptr);
    creator->SetOwner(owner);
    auto* made = new ProbeObject();
    creator->AddObject(made);
    EXPECT_EQ(made->GetOwner(), owner);
    // The hook runs for the two calls that set this owner and once for the new object; setting
    // null does not call it.
    EXPECT_EQ(owner->owners.size(), 3u);
}

TEST_F(SceneTest, BringToFrontAndTop)
{
    ProbeObject* a = Add(0, 0, 1, 1);
    a->SetDepth(-50);
    // Every object of layer 0 is below 0 here.
    EXPECT_EQ(a->BringToFront(), 1);
    EXPECT_EQ(a->GetDepth(), 1.0);
    ProbeObject* top = Add(0, 0, 1, 1);
    ProbeObject* child = Add(0, 0, 1, 1);
    ProbeObject* later = Add(0, 0, 1, 1);
    // Link flags of 0 do not matter for layers: a child linked before BringToTop follows its
    // parent there, and one linked afterwards takes the top layer on joining.
    top->AddChild(child, 0);
    top->BringToTop();
    EXPECT_EQ(child->GetLayer(), kTopLayer);
    top->AddChild(later, 0);
    EXPECT_EQ(later->GetLayer(), kTopLayer);
}

}  // namespace
}  // namespace objects_test
