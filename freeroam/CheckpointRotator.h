#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace engine {
class MeshRenderer;
class SceneObject;
class Transform;
}  // namespace engine

// The checkpoint marker of a running challenge: turns to face the gameplay camera (yaw only), shows the
// checkpoint's state by the colour of its graphic and pulses when a checkpoint is reached.
class CheckpointRotator : public engine::Component {
    KESTREL_COMPONENT(CheckpointRotator, engine::Component)

public:
    engine::Ref<engine::Transform> ct;  // the main gameplay camera, taken when the marker is created
    engine::Ref<engine::MeshRenderer> mainSprite;
    engine::Ref<engine::SceneObject> panelObject;  // pulses at each checkpoint

    void Awake() override;
    void Update() override;

    void SetColor(engine::Color color);
    engine::Color GetColor() const;
    // Restarts the pulse of panelObject.
    void Pulse();
};

// The ordered course of a challenge layout (for SMASH-X and timed DRIFT-X only the start).
class CheckPointKeeper : public engine::Component {
    KESTREL_COMPONENT(CheckPointKeeper, engine::Component)

public:
    std::vector<engine::Ref<engine::SceneObject>> checkpoints;
};
