#pragma once
// A headless engine with a rich text box under test: its protected state is opened up and
// the redraws and the messages it handles are counted.

#include "engine/objects/CanvasObject.h"
#include "engine/widgets/RichInlineObject.h"
#include "engine/widgets/RichLinkElement.h"
#include "engine/widgets/RichTextBox.h"
#include "engine/widgets/TextFieldServices.h"
#include "platform/headless/RecordingClipboard.h"
#include "platform/headless/RecordingShell.h"
#include "platform/headless/RecordingTextInput.h"
#include "tests/engine/objects/ServiceObjectFixture.h"

#include <string>
#include <vector>

namespace rich_text_test {

class TestBox : public RichTextBox {
public:
    void Redraw(int useCache) override
    {
        ++redraws;
        RichTextBox::Redraw(useCache);
    }
    int OnMessage(EngineMessage& message) override
    {
        if (message.code == RT_MSG_LINK_CLICKED)
            clicked.emplace_back(message.param ? reinterpret_cast<const char*>(message.param) : "");
        return RichTextBox::OnMessage(message);
    }
    // The nodes of the chain, in order.
    std::vector<RichTextNode*> Nodes()
    {
        std::vector<RichTextNode*> nodes;
        for (RichTextNode* n = FirstNode(); n; n = n->next)
            nodes.push_back(n);
        return nodes;
    }
    void SetCaretNode(RichTextNode* node) { caretNode_ = node; }
    using RichTextBox::CaretShown;
    void SetScroll(int x, int y)
    {
        scrollX_ = x;
        scrollY_ = y;
    }
    using RichTextBox::DrawNode;

    int redraws = 0;
    std::vector<std::string> clicked;
};

class RichTextBoxTest : public service_test::ServiceTest {
protected:
    RichTextBoxTest() { GetTextFieldServices() = TextFieldServices{&clipboard, &shell, &textInput}; }
    ~RichTextBoxTest() override { GetTextFieldServices() = TextFieldServices{}; }

    TestBox* NewBox(int width, int height, uint32_t style = RTB_FOLLOW | RTB_BACK_COLOUR)
    {
        auto* box = new TestBox();
        actor->AddObject(box);
        box->Create(width, height, style, 0);
        box->SetPosition(width / 2, height / 2);
        box->Show();
        return box;
    }
    // The text canvas's pixel as a colour value (0x00BBGGRR).
    static uint32_t Pixel(TestBox* box, int x, int y) { return box->GetTextCanvas()->GetPixel(x, y) & 0xFFFFFF; }
    // The text canvas's pixels, for comparisons.
    static std::vector<uint32_t> Pixels(TestBox* box)
    {
        CanvasObject* c = box->GetTextCanvas();
        std::vector<uint32_t> all;
        for (int y = 0; y < c->GetSurfaceHeight(); ++y)
            for (int x = 0; x < c->GetSurfaceWidth(); ++x)
                all.push_back(c->GetPixel(x, y));
        return all;
    }
    // The scene point of a layout point of the box (no scrolling).
    static int SceneX(TestBox* box, int x) { return static_cast<int>(box->GetTextCanvas()->GetLeft()) + x; }
    static int SceneY(TestBox* box, int y) { return static_cast<int>(box->GetTextCanvas()->GetTop()) + y; }

    platform::RecordingClipboard clipboard;
    platform::RecordingShell shell;
    platform::RecordingTextInput textInput;
};

}  // namespace rich_text_test
