// What every window host shares: turning a queued message into the handler's call.
#include "platform/WindowHost.h"

namespace platform {

void DeliverQueuedMessage(WindowHandler& handler, QueuedMessage& message)
{
    if (message.message == kCopyDataMessage) {
        if (CopyData* record = PayloadValue<CopyData>(message.payload.get())) {
            WindowEvent event;
            event.kind = WindowEventKind::CopyData;
            event.copyData = record;
            handler.OnWindowEvent(event);
            return;
        }
    }
    handler.OnPostedMessage(message);
}

}  // namespace platform
