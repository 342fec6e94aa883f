#include "core/CarKeeper.h"

#include <string>

#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"

KESTREL_REGISTER(CarKeeper) {
    t.Field("hoodCameraTransform", &CarKeeper::hoodCameraTransform)
        .Field("insideCameraTransform", &CarKeeper::insideCameraTransform)
        .Field("wheelTransforms", &CarKeeper::wheelTransforms)
        .Field("shadowProjector", &CarKeeper::shadowProjector)
        .Field("skidAudioPitch", &CarKeeper::skidAudioPitch)
        .Field("updateEnginePitch", &CarKeeper::updateEnginePitch)
        .Field("enginePitch", &CarKeeper::enginePitch);
}

bool CarKeeper::EnginePitchFor(int level, float& pitch) const {
    if (!updateEnginePitch) return false;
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
    t.Field("steeringWheel", &MiscPartKeeper::steeringWheel)
        .Field("speedometerParent", &MiscPartKeeper::speedometerParent);
}

KESTREL_REGISTER(LensFlaresArray) {
    t.Field("brakelights", &LensFlaresArray::brakelights)
        .Field("headlights", &LensFlaresArray::headlights)
        .Field("reverselights", &LensFlaresArray::reverselights)
        .Field("indicators", &LensFlaresArray::indicators)
        .Field("backlights", &LensFlaresArray::backlights);
}
