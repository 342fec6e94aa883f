#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/canvas/Rect.h"

namespace engine {

// A diagnostics component with an immediate-mode window: a lap counter with "-" and "+" buttons, a
// name field and a toggle, as the race set-up menu has them. Fixture scenes and drive scripts use it.
class GuiProbe : public Component {
    KESTREL_COMPONENT(GuiProbe, Component)
public:
    std::string title = "Race Settings";
    int laps = 3;
    std::string playerName = "Player";
    bool autoShift = false;
    Rect windowRect{15.0f, 25.0f, 300.0f, 300.0f};

    void OnGUI() override;
};

}  // namespace engine
