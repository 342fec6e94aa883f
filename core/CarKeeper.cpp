/*
 * Registers the fields of three components that car and part assets carry, and looks up the engine
 * pitch for an engine level. The components mostly hold references for other code to read.
 */
#include "core/CarKeeper.h"

#include <string>

#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"

KESTREL_REGISTER(CarKeeper) {
    KESTREL_FIELDS(CarKeeper, hoodCameraTransform, insideCameraTransform, wheelTransforms, shadowProjector,
                   skidAudioPitch, updateEnginePitch, enginePitch);
}

bool CarKeeper::EnginePitchFor(int level, float& pitch) const {
    if (!updateEnginePitch) return false;
    // Valid levels run from 0 to size - 1: with three entries, level 2 is found and level 3 is
    // logged and refused. On each false return pitch keeps the caller's value.
    if (level < 0 || level >= static_cast<int>(enginePitch.size())) {
        const engine::SceneObject* owner = gameObject();
        engine::Log::Error("CarKeeper of " + (owner ? owner->GetName() : std::string("a car")) +
                           ": no engine pitch for engine level " + std::to_string(level) +
                           " (the table has " + std::to_string(enginePitch.size()) +
                           " entries); the pitch is left as it is");
        return false;
    }
    pitch = enginePitch[static_cast<size_t>(level)];
    return true;
}

KESTREL_REGISTER(MiscPartKeeper) {
    KESTREL_FIELDS(MiscPartKeeper, steeringWheel, speedometerParent);
}

KESTREL_REGISTER(LensFlaresArray) {
    KESTREL_FIELDS(LensFlaresArray, brakelights, headlights, reverselights, indicators, backlights);
}
