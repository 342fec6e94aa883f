#pragma once

#include "racing/vehicle/ZUVOSceneData.h"

// A player's control layout, carried in the player's race settings and copied into the car's player
// controls when the car is set up for that player.
struct ZUVOControlAsigment {
    // Keep the car's own control settings and copy nothing.
    bool useCarInputControls = false;

    static const zuvo::RecordFields<ZUVOControlAsigment>& Fields() {
        static const auto fields = zuvo::RecordFields<ZUVOControlAsigment>().Add(
            "useCarInputControls", &ZUVOControlAsigment::useCarInputControls);
        return fields;
    }
};

namespace engine {
template <>
struct JsonTraits<ZUVOControlAsigment> : zuvo::RecordTraits<ZUVOControlAsigment> {};
}  // namespace engine
