#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/canvas/Rect.h"

// Opens the championship system's results window once the race has been scored: the drivers and teams
// tables with the next-race and leave buttons, or the way back to the main menu after a single race.
class ChampionShipResultsWindow : public engine::Component {
    KESTREL_COMPONENT(ChampionShipResultsWindow, engine::Component)
public:
    static constexpr int kWindowId = 17;

    engine::Rect windowRect{0.0f, 0.0f, 720.0f, 80.0f};  // width and height; placed in the screen's middle
    bool centre = true;

    void OnGUI() override;

private:
    bool placed_ = false;
};
