#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/ui/EventSystem.h"

// Relays the pointer-down, pointer-up and drag events of a touch-steering sector to its listeners.
class ZUVOUITouchSectorEventHandler : public engine::Component,
                                      public ui::IPointerDownHandler,
                                      public ui::IPointerUpHandler,
                                      public ui::IDragHandler {
    KESTREL_COMPONENT(ZUVOUITouchSectorEventHandler, engine::Component)
public:
    using TriggerEvent = engine::Event<ui::PointerEventData&>;
    struct Entry {
        ui::EventTriggerType eventID = ui::EventTriggerType::PointerClick;
        TriggerEvent callback;
    };
    std::vector<Entry> delegates;

    // Calls, in list order, every entry of this kind.
    void Execute(ui::EventTriggerType kind, ui::PointerEventData& data);
    void OnPointerDown(ui::PointerEventData& data) override {
        Execute(ui::EventTriggerType::PointerDown, data);
    }
    void OnPointerUp(ui::PointerEventData& data) override { Execute(ui::EventTriggerType::PointerUp, data); }
    void OnDrag(ui::PointerEventData& data) override { Execute(ui::EventTriggerType::Drag, data); }
};
