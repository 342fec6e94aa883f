#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/canvas/Rect.h"

namespace engine {
class GUISkin;
}

// Opens the championship system's results window once a championship race has been scored: the
// drivers and teams tables with the next-race and leave buttons. The window is solid and drawn over a
// quiet screen: the race scene's HUD objects it names step aside while it is open. A single race ends
// on the race HUD's own results table and its menu, so no window opens for it.
class ChampionShipResultsWindow : public engine::Component {
    KESTREL_COMPONENT(ChampionShipResultsWindow, engine::Component)
public:
    static constexpr int kWindowId = 17;

    // Width and height; placed in the screen's middle. The window is laid out on a 1280 x 720 screen and
    // drawn scaled to fit whole at any shape.
    engine::Rect windowRect{0.0f, 0.0f, 820.0f, 80.0f};
    bool centre = true;
    std::shared_ptr<engine::GUISkin> skin;  // none: the default look
    std::vector<std::string> hideWhileShown;  // names or paths of the race scene's objects

    void OnGUI() override;
    void OnDisable() override;

private:
    void HideOthers(bool hide);
    bool placed_ = false;
    std::vector<std::string> hidden_;  // what this window set inactive, to bring back
};
