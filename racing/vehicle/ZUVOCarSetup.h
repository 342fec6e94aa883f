#pragma once

#include <memory>
#include <vector>

#include "platform/engine/Component.h"

namespace engine {
class Texture;
}

// A car's set-up choices as scene data carries them; nothing reads them while racing.
class ZUVOCarSetup : public engine::Component {
    KESTREL_COMPONENT(ZUVOCarSetup, engine::Component)
public:
    std::vector<std::shared_ptr<engine::Texture>> logos;
    bool individualTireSettings = false;
    int selection = 0;
};
