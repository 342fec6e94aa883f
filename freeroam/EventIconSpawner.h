#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace widgets {
class WidgetLabel;
}

// Puts a challenge's icon "Events/Icons/" + iconNameToSpawn under its own object when created.
class EventIconSpawner : public engine::Component {
    KESTREL_COMPONENT(EventIconSpawner, engine::Component)

public:
    std::string iconNameToSpawn;

    void Awake() override;
    void InstantiateIcon();
};

// The labels of a challenge icon; a speed camera's icon shows its name, required speed and reward.
class EventIconKeeper : public engine::Component {
    KESTREL_COMPONENT(EventIconKeeper, engine::Component)

public:
    engine::Ref<widgets::WidgetLabel> eventNameLabel, eventPurposeLabel, eventCashLabel;

    void Awake() override;
};
