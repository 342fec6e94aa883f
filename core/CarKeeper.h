#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

// On every car asset "CarPrefabs/" + ID + "_Car": camera anchors, wheel group, shadow projector and
// the engine-sound pitch by engine level.
class CarKeeper : public engine::Component {
    KESTREL_COMPONENT(CarKeeper, engine::Component)

public:
    engine::Ref<engine::Transform> hoodCameraTransform;    // its object carries a configurable joint
    engine::Ref<engine::Transform> insideCameraTransform;  // the same
    engine::Ref<engine::SceneObject> wheelTransforms;      // group of the wheel objects (camera modes)
    engine::Ref<engine::SceneObject> shadowProjector;
    float skidAudioPitch = 1.0f;
    bool updateEnginePitch = false;  // the engine-sound pitch follows the engine level
    std::vector<float> enginePitch;  // maximum engine-sound pitch by engine level 0..5

    // enginePitch[level] when updateEnginePitch is set and the level is within the table; otherwise
    // false (a short table is logged as the asset's error).
    bool EnginePitchFor(int level, float& pitch) const;
};

// On the misc part "CarParts/" + ID + "/Misc/Misc": the steering-wheel model and the instrument group,
// which carries a SpeedometerKeeper.
class MiscPartKeeper : public engine::Component {
    KESTREL_COMPONENT(MiscPartKeeper, engine::Component)

public:
    engine::Ref<engine::SceneObject> steeringWheel;
    engine::Ref<engine::SceneObject> speedometerParent;
};

// On every car asset: the parents of the five lens-flare groups. The brake group's children also mark
// the nitrous light effects; the first child of the head group marks the head light.
class LensFlaresArray : public engine::Component {
    KESTREL_COMPONENT(LensFlaresArray, engine::Component)

public:
    engine::Ref<engine::SceneObject> brakelights, headlights, reverselights, indicators, backlights;
};
