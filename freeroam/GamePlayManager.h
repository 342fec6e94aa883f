#pragma once

#include <string>

#include "platform/engine/Component.h"

// The free-roam scene's manager. Only the state that other scenes hand to it lives here so far.
class GamePlayManager : public engine::Component {
    KESTREL_COMPONENT(GamePlayManager, engine::Component)

public:
    // The scene that opened free roam ("MainGarage", "TuningShop", "CarShop"; empty at app start); the
    // free-roam set-up picks the spawn point by it.
    static inline std::string previousSceneName;
    static inline bool firstTimeCar = false;  // the first car was just bought
};
