#pragma once

#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace engine {
class Prefab;
class Transform;
}  // namespace engine

// Small components that car and part assets (and some challenge layouts) carry, called by the car
// build, the in-game controller and the challenge routines.

// On an exhaust: spawns its particle on the player car's chassis, except in the hub and the shops.
class ExhaustParticleSpawner : public engine::Component {
    KESTREL_COMPONENT(ExhaustParticleSpawner, engine::Component)

public:
    std::shared_ptr<engine::Prefab> exhaustParticle;

    void SpawnParticle();
};

// Sets the layer of its object and of everything below it.
class LayerEditor : public engine::Component {
    KESTREL_COMPONENT(LayerEditor, engine::Component)

public:
    int layerNo = 0;
    bool useStart = false;      // edit in the start step instead of at creation
    bool callManually = false;  // edit only when EditLayers is called

    void Awake() override;
    void Start() override;
    void EditLayers();
};

// Sets the shadow flags of every mesh renderer of its object and below it.
class MeshShadowEditor : public engine::Component {
    KESTREL_COMPONENT(MeshShadowEditor, engine::Component)

public:
    bool editCastingShadows = false, castShadows = false;
    bool editReceivingShadows = false, receiveShadows = false;
    bool useStart = false, callManually = false;
    int i = 0;  // loop index

    void Awake() override;
    void Start() override;
    void EditRenderers();
};

// The needles of a car's speedometer, read by the car build.
class SpeedometerKeeper : public engine::Component {
    KESTREL_COMPONENT(SpeedometerKeeper, engine::Component)

public:
    engine::Ref<engine::Transform> speedArrow, rpmArrow;
};
