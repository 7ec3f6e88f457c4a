// The board's voice phrases: the popup of the twenty voiced phrases above the voice
// button, the chosen phrase sent as a chat line at most once in 1.5 s, and the popup's
// drag and close button.

#include "engine/objects/InputModule.h"
#include "engine/widgets/ImageButton.h"
#include "framework/frame/InputBar.h"
#include "framework/frame/SoundButton.h"
#include "game/PhraseTables.h"
#include "game/VamuTableBoard.h"
#include "game/VoicePhraseBox.h"

#include <string>

namespace {

constexpr int kPopupWidth = 173;
constexpr int kPopupRowHeight = 20;
constexpr int kPopupFontSize = 12;
constexpr uint32_t kPopupBackground = 0xFF00FF;
constexpr double kPopupDepth = 10000;
constexpr uint32_t kPhraseColour = 0x353504;
constexpr const char* kCloseImage = "X";
// The close button's centre from the popup's top right corner.
constexpr int kCloseFromRight = 26;
constexpr int kCloseFromTop = 30;
constexpr uint32_t kVoiceLockMs = 1500;
constexpr const char* kContainer = "SubSystem";

}  // namespace

// Builds the popup once. voicePopup is set only on the last line, when the popup is complete, so a
// failed attempt leaves it null and the next press of the voice button tries again.
void VamuTableBoard::CreateVoicePopup()
{
    if (voicePopup != nullptr)
        return;
    auto* popup = new VoicePhraseBox();
    AddObject(popup);
    // A popup that did not attach is deleted here, before anything else refers to it.
    if (!popup->IsAttached()) {
        delete popup;
        return;
    }
    popup->Create(kPopupWidth, kPopupRowHeight, kPopupFontSize, kPopupBackground);
    popup->BringToTop();
    // This has to follow Create, which turns focus off for a VoicePhraseBox; ToggleVoicePopup
    // gives the popup the focus when it shows it.
    popup->SetFocusable(1);
    popup->SetDepth(kPopupDepth);
    popup->GetBody()->Listen(EV_LDRAG, GetId(), MSG_BOARD_VOICE_DRAG, 0, 0);
    // The entry's index travels in its message and comes back to SendVoicePhrase as message.param,
    // so the entries must keep the order of VoicedPhrases.
    for (size_t i = 0; i < VoicedPhrases.size(); ++i) {
        const std::string text = "  " + std::string(VoicedPhrases[i]);
        popup->AddItem(text.c_str(), EngineMessage(GetId(), MSG_BOARD_VOICE_PHRASE, i, 0), kPhraseColour);
    }
    if (ImageButton* close = CreateSoundButton(*this, kCloseImage, MSG_BOARD_VOICE_CLOSE, OBJ_FLAG_PIXEL_HIT)) {
        close->SetPosition(popup->GetRight() - kCloseFromRight, popup->GetTop() + kCloseFromTop);
        close->MoveDepth(popup->GetDepthAbove() - close->GetDepth());
        popup->AddChild(close, LINK_FULL);
    }
    voicePopup = popup;
}

// The place is worked out only when the popup is built, so a dragged popup reopens where it was
// left. SetPosition takes the centre: with the button's right edge at 800 and top at 600, a popup
// 200 wide and 462 high is centred at 700, 369 and spans 600 to 800 and 138 to 600.
void VamuTableBoard::ToggleVoicePopup()
{
    if (voicePopup == nullptr) {
        CreateVoicePopup();
        if (voicePopup == nullptr)
            return;
        // Its bottom on the voice button's top, their right edges in line.
        if (voiceButton != nullptr)
            voicePopup->SetPosition(voiceButton->GetRight() - voicePopup->GetWidth() / 2,
                                    voiceButton->GetTop() - voicePopup->GetHeight() / 2);
        // Hidden first so that the test below takes the show branch; a popup still shown here
        // would be closed by the press that built it.
        voicePopup->Hide();
    }
    if (voicePopup->IsShown()) {
        voicePopup->Hide();
    } else {
        SetFocus(voicePopup->GetId());
        voicePopup->Show();
    }
    voicePopup->Invalidate();
}

// Phrases chosen while the lock is held are dropped, not queued. The lock is taken only after the
// send, so a missing container does not cost the player the wait.
void VamuTableBoard::SendVoicePhrase(uintptr_t index)
{
    if (voiceLock != 0 || index >= VoicedPhrases.size())
        return;
    EngineObject* container = FindObjectByName(kContainer);
    if (container == nullptr)
        return;
    // The container sends the text as the player's chat line.
    const std::string text(VoicedPhrases[index]);
    // The message carries a bare pointer into the local text, which dies when this method returns,
    // so the receiver has to read it during the call.
    SendMessage(EngineMessage(container->GetId(), EV_INPUTBAR_SUBMIT, reinterpret_cast<uintptr_t>(text.c_str()), 0));
    const EngineMessage unlock(GetId(), MSG_BOARD_VOICE_UNLOCK, 0, 0);
    Delay(kVoiceLockMs, &unlock);
    voiceLock = 1;
}

// True means the message was one of the voice messages, even if there was no popup to act on;
// false leaves it to the caller.
bool VamuTableBoard::OnVoiceMessage(EngineMessage& message)
{
    switch (message.code) {
    case MSG_BOARD_VOICE:
        ToggleVoicePopup();
        return true;
    case MSG_BOARD_VOICE_PHRASE:
        SendVoicePhrase(message.param);
        return true;
    case MSG_BOARD_VOICE_UNLOCK:
        voiceLock = 0;
        return true;
    case MSG_BOARD_VOICE_DRAG:
        if (voicePopup != nullptr) {
            InputState input{};
            GetInputState(&input);
            voicePopup->MoveBy(input.dx, input.dy);
            voicePopup->Invalidate();
        }
        return true;
    case MSG_BOARD_VOICE_CLOSE:
        if (voicePopup != nullptr) {
            voicePopup->Hide();
            voicePopup->Invalidate();
        }
        return true;
    default:
        return false;
    }
}
