/*
 * Shared ground for the chat tests: the constructor sizes the view, installs the recording text
 * services and registers the pictures, and helpers then place a box or an emote button on the
 * actor and read a view back as comparable runs. The recorders and the application are members, so
 * they exist before the constructor body hands out their addresses. The destructor body undoes
 * this in order, joining the page workers and then resetting the services, before the members go.
 * ChatTest is the template bound to the plain test application.
 */
#pragma once
// The headless engine on a 640 x 480 view with the chat's pictures (background pieces, one
// emote with its animation and preview, the page buttons, the emote button), the text
// services on recording stand-ins and the application parsed from a hall command line.

#include "engine/widgets/ImageButton.h"
#include "engine/widgets/RichInlineObject.h"
#include "engine/widgets/RichLinkElement.h"
#include "engine/widgets/TextFieldServices.h"
#include "framework/frame/ChatBox.h"
#include "framework/frame/ChatTextView.h"
#include "platform/headless/FakeHallLink.h"
#include "platform/headless/RecordingClipboard.h"
#include "platform/headless/RecordingShell.h"
#include "platform/headless/RecordingTextInput.h"
#include "tests/support/HeadlessEngine.h"
#include "tests/support/TestGameApp.h"
#include "tests/support/TestHallStart.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace chat_test {

// The constructor appends this code to the picture prefixes and the tests put '#' before it, so
// typed text and registered pictures match.
constexpr const char* kSmile = "微笑";

// The view's content as runs of nodes that look alike.
struct TextRun {
    std::string text;  // the characters; "(#code)" for an emote
    // Stays 0 for an emote, as do flags and size: Runs fills these three for characters only.
    uint32_t colour = 0;
    uint32_t flags = 0;  // RTN_BOLD, RTN_UNDERLINE, RTN_ITALIC, RTN_LINK
    int size = 0;
    std::string link;  // the link element's target

    // Compares all five fields, so an expected run must also state its colour, flags, size and
    // link; the output operator below makes a mismatch readable in the test log.
    friend bool operator==(const TextRun&, const TextRun&) = default;
    friend std::ostream& operator<<(std::ostream& out, const TextRun& r)
    {
        return out << "{" << r.text << " c=" << r.colour << " f=" << r.flags << " s=" << r.size << " l=" << r.link
                   << "}";
    }
};

// App: the application type (a test may record its hooks).
template <class App>
class BasicChatTest : public testing_support::HeadlessEngineTest {
protected:
    static constexpr int kViewWidth = 640;
    static constexpr int kViewHeight = 480;

    BasicChatTest()
    {
        paint->SetSize(kViewWidth, kViewHeight);
        objects->SetViewSize(kViewWidth, kViewHeight);
        objects->SetViewCentre(kViewWidth / 2, kViewHeight / 2);
        GetTextFieldServices() = TextFieldServices{&clipboard, &shell, &textInput};
        // GetPixel gives the colour's bytes in reverse: 0x204060 here is read back from the canvas
        // as 0x604020.
        RegisterImage(ChatBox::kTopPiece, 40, 30, {0x204060});
        Image(ChatBox::kTopPiece);
        RegisterImage(ChatBox::kRepeatedPiece, 40, 20, {0x406080});
        Image(ChatBox::kRepeatedPiece);
        RegisterImage(std::string("zqf") + kSmile, 32, 32, {0xC08040, 0x80C040, 0x4080C0});
        Image(std::string("zqf") + kSmile);
        RegisterImage(std::string("zqfs") + kSmile, 32, 32, {0x4080C0});
        Image(std::string("zqfs") + kSmile);
        RegisterImage(EmotePicker::kPreviousPicture, 20, 12, {0x101010, 0x202020, 0x303030, 0x404040});
        Image(EmotePicker::kPreviousPicture);
        RegisterImage(EmotePicker::kNextPicture, 22, 12, {0x101010, 0x202020, 0x303030, 0x404040});
        Image(EmotePicker::kNextPicture);
        RegisterImage(ChatBox::kEmoteButton, 24, 24, {0x30A030, 0x40B040, 0x50C050, 0x606060});
        Image(ChatBox::kEmoteButton);
    }
    ~BasicChatTest() override
    {
        // Workers may still be writing to the recording shell, so they have to finish before it is
        // destroyed.
        app.JoinWebPageWorkers();
        // Drops the pointers to the recorders, which would otherwise dangle once the members are
        // gone.
        GetTextFieldServices() = TextFieldServices{};
    }

    ChatBox* NewChatBox(int width = 240, int height = 120)
    {
        auto* box = new ChatBox(&app);
        box->ResizeTo(width, height);
        actor->AddObject(box);
        box->SetName(ChatBox::kName);
        box->SetPosition(kViewWidth / 2, kViewHeight / 2);
        // Comes after the size and position are set, so the view is laid out from their final
        // values; the creation test expects the view's position to equal the box's.
        box->Relayout();
        box->Show();
        return box;
    }
    ImageButton* NewEmoteButton(double x, double y)
    {
        auto* button = new ImageButton();
        actor->AddObject(button);
        // The tests never hand the button to a box; this name is what they share.
        button->SetName(ChatBox::kEmoteButton);
        button->Create(Image(ChatBox::kEmoteButton), nullptr, 0, 0);
        button->SetPosition(x, y);
        button->Show();
        return button;
    }
    // Walks the node list once and joins neighbouring characters that agree in colour, flags, size
    // and link. An object node makes a run of its own, so text on both sides of an emote gives
    // three runs.
    static std::vector<TextRun> Runs(ChatTextView& view)
    {
        std::vector<TextRun> runs;
        for (RichTextNode* node = view.FirstNode(); node != nullptr; node = node->next) {
            TextRun run;
            if (node->flags & RTN_OBJECT) {
                // An object node holds an id instead of a character. If the id finds nothing, or
                // an object of another type, the cast gives null and the run reads "(?)".
                auto* object = dynamic_cast<RichInlineObject*>(view.FindObjectById(node->ObjectId()));
                run.text = std::string("(") + (object ? object->GetPlainText() : "?") + ")";
            } else {
                // A character takes one or two bytes; both must be copied together or the text
                // would break in the middle of it.
                run.text = std::string(reinterpret_cast<const char*>(node->data), (node->flags & RTN_DOUBLE) ? 2 : 1);
                run.colour = node->colour;
                run.flags = node->flags & (RTN_BOLD | RTN_UNDERLINE | RTN_ITALIC | RTN_LINK);
                run.size = node->height;
            }
            RichLinkElement* element = (node->flags & RTN_LINK) ? view.FindLinkOfNode(node) : nullptr;
            run.link = element ? element->GetLinkText() : "";
            // A '(' at the front marks an emote, so later characters start a new run after it. The
            // same holds for plain text that begins with '(': "(ab" comes back as "(" and "ab".
            if (!runs.empty() && !(node->flags & RTN_OBJECT) && runs.back().colour == run.colour &&
                runs.back().flags == run.flags && runs.back().size == run.size && runs.back().link == run.link &&
                runs.back().text.front() != '(') {
                runs.back().text += run.text;
                continue;
            }
            runs.push_back(run);
        }
        return runs;
    }

    // Order matters from here on: the recorders are built before the application and destroyed
    // after it, hall needs both app and shell, and link is read from hall.
    platform::RecordingClipboard clipboard;
    platform::RecordingShell shell;
    platform::RecordingTextInput textInput;
    App app;
    testing_support::TestHallStart hall{app, shell};
    platform::FakeHallLink* link = hall.link;
};

using ChatTest = BasicChatTest<testing_support::TestGameApp>;

}  // namespace chat_test
