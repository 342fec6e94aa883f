#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace engine {
class SceneObject;
class Texture;
}  // namespace engine
class EventProperties;

// On every challenge cursor of the minimap and the full map: the challenge it stands for and the heat
// bars that show how large its bet is.
class CursorProperties : public engine::Component {
    KESTREL_COMPONENT(CursorProperties, engine::Component)

public:
    engine::Ref<EventProperties> eventProperties;  // set when the cursor is made
    std::string cursorEventName;                   // the name the full map's info bubble shows
    std::shared_ptr<engine::Texture> cursorIcon;
    std::vector<engine::Ref<engine::SceneObject>> heatBars;  // bars 1 to 6
    engine::Ref<engine::SceneObject> fullHeatGlow;           // shown at heat 6

    // Shows bars 1..heat and the glow at 6 (heat 0..6).
    void ShowHeat(int heat);
};

// On a full-map cursor's child "InfoButton": a tap shows the map's info bubble for that challenge.
class ChallengeMapInfoButton : public engine::Component {
    KESTREL_COMPONENT(ChallengeMapInfoButton, engine::Component)

public:
    engine::Ref<CursorProperties> cp;  // the cursor last pressed

    void OnClick();
};
