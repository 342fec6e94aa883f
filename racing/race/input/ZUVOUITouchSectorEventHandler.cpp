#include "racing/race/input/ZUVOUITouchSectorEventHandler.h"

KESTREL_REGISTER(ZUVOUITouchSectorEventHandler) {}

void ZUVOUITouchSectorEventHandler::Execute(ui::EventTriggerType kind, ui::PointerEventData& data) {
    // A listener may rebind the sector; walk a copy.
    const std::vector<Entry> entries = delegates;
    for (const Entry& entry : entries) {
        if (entry.eventID == kind) entry.callback.Invoke(data);
    }
}
