/*
 * Copies the text into a heap record that also holds the message pointing at it, then posts the
 * record to the object module with the function that deletes it.
 */
#include "engine/widgets/PostedText.h"

#include "engine/core/GameCore.h"
#include "engine/objects/ObjectModule.h"

namespace {

struct TextMessage : ReleasableMessage {
    std::string text;
};

void ReleaseTextMessage(uintptr_t, ReleasableMessage* record, uintptr_t)
{
    // The cast restores the type that was allocated, so the string goes with the record.
    delete static_cast<TextMessage*>(record);
}

}  // namespace

bool PostTextMessage(EngineObject& sender, uint32_t receiver, uint32_t code, const std::string& text)
{
    GameCore* core = sender.GetCore();
    if (core == nullptr || core->FindModule(CORVANE_MODULE_OBJECT) == nullptr)
        return false;
    auto* record = new TextMessage();
    record->text = text;
    // The param points into the record's own string, so the text must be set first and not change
    // afterwards.
    record->message = EngineMessage(receiver, code, MessageData(record->text.c_str()), 0);
    record->release = ReleaseTextMessage;
    core->PostEngineMessage(CORVANE_MODULE_OBJECT, OM_DELIVER_AND_FREE, MessageData(static_cast<ReleasableMessage*>(record)),
                            OM_FREE_WITH_RELEASER);
    return true;
}
