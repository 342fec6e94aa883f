#pragma once

#include "platform/engine/RecordFields.h"

// A player's control layout, carried in the player's race settings and copied into the car's player
// controls when the car is set up for that player.
struct ZUVOControlAsigment {
    // Keep the car's own control settings and copy nothing.
    bool useCarInputControls = false;
    // Index of the on-screen control layout the player chose (stored under "Control").
    int mobileControlSelected = 0;

    static const engine::RecordFields<ZUVOControlAsigment>& Fields() {
        static const auto fields =
            KESTREL_RECORD_FIELDS(ZUVOControlAsigment, useCarInputControls, mobileControlSelected);
        return fields;
    }
};

namespace engine {
template <>
struct JsonTraits<ZUVOControlAsigment> : engine::RecordTraits<ZUVOControlAsigment> {};
}  // namespace engine
