/*
 * Checks how a widget shares place, size, flags, children and listeners with an attached body, and
 * that it answers for itself without one. Tests put a widget at (10, 10), attach a probe object
 * with link flags that choose whose value is given for each aspect, then change one of the two and
 * read the other. Calls written with EngineObject:: bypass the widget's overrides to read its own
 * state. The last test covers an area object instead.
 */
#include "engine/objects/Widget.h"

#include "engine/objects/AreaObject.h"
#include "tests/engine/objects/SceneFixture.h"

#include <gtest/gtest.h>

namespace objects_test {
namespace {

// Notes each message code before the normal widget handling runs, so tests can check which
// messages came and in what order.
class ProbeWidget : public Widget {
public:
    int OnMessage(EngineMessage& message) override
    {
        received.push_back(message.code);
        return Widget::OnMessage(message);
    }
    std::vector<uint32_t> received;
};

class WidgetTest : public SceneTest {
protected:
    ProbeWidget* NewWidget()
    {
        auto* w = new ProbeWidget();
        root->AddObject(w);
        w->SetPosition(10, 10);
        return w;
    }
};

TEST_F(WidgetTest, WithoutBodyTheWidgetAnswersForItself)
{
    ProbeWidget* w = NewWidget();
    EXPECT_EQ(w->GetBody(), w);
    EXPECT_EQ(w->GetKind(), OBJECT_KIND_WIDGET);
    w->SetEnabled(1);
    EXPECT_EQ(w->IsInputEnabled(), 1);
    EXPECT_EQ(w->GetFlags() & OBJ_FLAG_INPUT, OBJ_FLAG_INPUT);
}

TEST_F(WidgetTest, LinkedAspectsComeFromTheBody)
{
    ProbeWidget* w = NewWidget();
    ProbeObject* body = Add(10, 10, 30, 20);
    w->AttachBody(body, LINK_FULL);
    EXPECT_EQ(w->GetBody(), body);
    // The widget steps out of hit testing so that input lands on the body; the listener link is
    // added by AttachBody on top of the flags passed in.
    EXPECT_TRUE(w->EngineObject::GetFlags() & OBJ_FLAG_HIT_TRANSPARENT);
    EXPECT_TRUE(w->EngineObject::GetChildFlags(body->GetId()) & LINK_LISTENERS);
    // Positions are centres. The body goes from 10 to 15 with the widget and to 16 alone; half its
    // width of 30 on either side gives 1 and 31.
    w->MoveBy(5, 0);
    body->MoveBy(1, 0);  // the body alone: the widget answers with the body's place
    EXPECT_EQ(w->GetX(), 16.0);
    EXPECT_EQ(w->GetWidth(), 30.0);
    EXPECT_EQ(w->GetRight(), 31.0);
    EXPECT_EQ(w->GetLeft(), 1.0);
    EXPECT_EQ(w->HitTest(2, 10), 1);  // through the body
}

TEST_F(WidgetTest, UnlinkedAspectsComeFromTheWidget)
{
    ProbeWidget* w = NewWidget();
    ProbeObject* body = Add(50, 60, 30, 20);
    w->AttachBody(body, LINK_SIZE);
    // Only size is linked, so x stays the widget's 10 and not the body's 50, while the width is
    // the body's 30.
    EXPECT_EQ(w->GetX(), 10.0);
    EXPECT_EQ(w->GetWidth(), 30.0);
    // Size linked but not scale: right and bottom need size and move, left and top scale and move.
    w->AttachBody(body, LINK_SIZE | LINK_MOVE);
    EXPECT_EQ(w->GetRight(), 65.0);
    EXPECT_EQ(w->GetLeft(), 10.0);
}

TEST_F(WidgetTest, ChildrenAndFlagsGoToTheBody)
{
    ProbeWidget* w = NewWidget();
    ProbeObject* body = Add(0, 0, 10, 10);
    ProbeObject* part = Add(0, 0, 5, 5);
    w->AttachBody(body, LINK_FULL);
    w->AddChild(part, LINK_MOVE);
    EXPECT_EQ(part->GetParent(), body);
    EXPECT_EQ(body->HasChild(part->GetId()), 1);
    // Asked about a child, the widget passes on the body's answer; asked about the body itself, it
    // gives its own link.
    EXPECT_EQ(w->GetChildFlags(part->GetId()), LINK_MOVE);
    EXPECT_EQ(w->GetChildFlags(body->GetId()), LINK_FULL | LINK_LISTENERS);
    w->AddFlags(OBJ_FLAG_FOCUSABLE);
    EXPECT_TRUE(body->GetFlags() & OBJ_FLAG_FOCUSABLE);
    EXPECT_FALSE(w->EngineObject::GetFlags() & OBJ_FLAG_FOCUSABLE);
    // Listeners put on the widget reach the body, which the input module hits.
    w->Listen(EV_CLICK, w->GetId(), 80000001, 0, 0);
    EXPECT_NE(body->FindListener(EV_CLICK), nullptr);
}

TEST_F(WidgetTest, SecondBodyFreesTheFirst)
{
    ProbeWidget* w = NewWidget();
    ProbeObject* first = Add(0, 0, 10, 10);
    ProbeObject* second = Add(0, 0, 10, 10);
    w->AttachBody(first, LINK_FULL);
    w->AttachBody(second, LINK_FULL);
    // The first body is let go, not deleted: it has no parent, stays at 0 when the widget moves by
    // 3, and can still be found by id.
    EXPECT_EQ(first->GetParent(), nullptr);
    w->MoveBy(3, 3);
    EXPECT_EQ(first->GetX(), 0.0);
    EXPECT_EQ(second->GetX(), 3.0);
    EXPECT_EQ(module->FindById(first->GetId()), first);
}

TEST_F(WidgetTest, SetEnabledTellsTheWidgetAtOnce)
{
    ProbeWidget* w = NewWidget();
    ProbeObject* body = Add(0, 0, 10, 10);
    w->AttachBody(body, LINK_FULL);
    w->SetEnabled(1);
    EXPECT_EQ(body->IsInputEnabled(), 1);
    // The return value is the state before the call. Both messages arrive without a frame being
    // run.
    EXPECT_EQ(w->SetEnabled(0), 1);
    EXPECT_EQ(body->IsInputEnabled(), 0);
    ASSERT_EQ(w->received.size(), 2u);
    EXPECT_EQ(w->received[0], EV_ENABLED);
    EXPECT_EQ(w->received[1], EV_DISABLED);
}

TEST_F(WidgetTest, RemovingTheBodyLeavesNoDanglingBody)
{
    ProbeWidget* w = NewWidget();
    ProbeObject* body = Add(0, 0, 10, 10);
    w->AttachBody(body, LINK_FULL);
    // The body is removed behind the widget's back, so the widget must forget it and answer with
    // its own x of 10 again.
    module->RemoveObject(body->GetId());
    EXPECT_EQ(w->GetBody(), w);
    EXPECT_EQ(w->GetX(), 10.0);
}

TEST_F(WidgetTest, DestroyingTheWidgetDeletesAnOwnedBody)
{
    ProbeWidget* w = NewWidget();
    ProbeObject* body = Add(0, 0, 10, 10);
    // The id is saved first because the body is deleted along with the widget and its pointer can
    // no longer be read.
    const uint32_t bodyId = body->GetId();
    w->AttachBody(body, LINK_FULL);
    module->RemoveObject(w->GetId());
    EXPECT_EQ(module->FindById(bodyId), nullptr);
}

TEST_F(SceneTest, AreaObjectLaysOutOnEverySetArea)
{
    struct Area : AreaObject {
        // Returning the running count lets SetArea's result show each layout: the same rectangle
        // set twice gives 1 and then 2, so an unchanged area is not skipped.
        int Layout() override { return ++layouts; }
        int layouts = 0;
    };
    auto* area = new Area();
    root->AddObject(area);
    EXPECT_EQ(area->GetArea(), (EngineRect{0, 0, 0, 0}));
    EXPECT_EQ(area->SetArea(EngineRect{1, 2, 3, 4}), 1);
    EXPECT_EQ(area->SetArea(EngineRect{1, 2, 3, 4}), 2);
    EXPECT_EQ(area->GetArea(), (EngineRect{1, 2, 3, 4}));
    EXPECT_EQ(area->GetKind(), OBJECT_KIND_OBJECT);
}

}  // namespace
}  // namespace objects_test
