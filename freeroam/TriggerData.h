#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace engine {
class Prefab;
class Transform;
}  // namespace engine

// Data that the free-roam map's trigger volumes carry for the player car's contact handler
// (CarCollision), and the small components pickups are made of.

// Names MenuController operations (no arguments) to call when the car enters and leaves the trigger.
class InteractiveTrigger : public engine::Component {
    KESTREL_COMPONENT(InteractiveTrigger, engine::Component)

public:
    std::string voidEnterName, voidExitName;
};

// A prop that breaks when the car drives into it: the broken version takes its place.
class DestructibleProp : public engine::Component {
    KESTREL_COMPONENT(DestructibleProp, engine::Component)

public:
    std::shared_ptr<engine::Prefab> objectToInstantiate;
};

// Where a restart zone puts the car back: the nearest of these (at least one).
class RestartCarPositions : public engine::Component {
    KESTREL_COMPONENT(RestartCarPositions, engine::Component)

public:
    std::vector<engine::Ref<engine::Transform>> restartPositions;

    // The nearest restart position to a point (an earlier one wins a tie); none when the list has no
    // live entry.
    engine::Transform* Nearest(engine::Vec3 point) const;
};

// A locked area of the map: its name is the title of the panel shown while the car is inside.
class LockedMapKeeper : public engine::Component {
    KESTREL_COMPONENT(LockedMapKeeper, engine::Component)

public:
    std::string mapName;
};

// A collectible (tag "item"); map pieces have the type "CollectibleMap". Also names, by itemID, the map
// piece that opens a locked area of the minimap. A collectible the career has taken removes itself; a
// locked-area mark never does.
class ItemProperties : public engine::Component {
    KESTREL_COMPONENT(ItemProperties, engine::Component)

public:
    std::string itemType, itemID;

    void Awake() override;
};

// A diamond pickup (tag "diamond"); one the career has taken removes itself.
class DiamondProperties : public engine::Component {
    KESTREL_COMPONENT(DiamondProperties, engine::Component)

public:
    std::string diamondID;

    void Awake() override;
};

// A 3D arrow that floats above the car and points at a target.
class NavArrow : public engine::Component {
    KESTREL_COMPONENT(NavArrow, engine::Component)

public:
    engine::Ref<engine::Transform> target;
    engine::Ref<engine::Transform> carTransform;
    engine::Vec3 above{0.0f, 2.0f, 0.0f};

    void LateUpdate() override;
};

// On a speed camera beside its EventProperties: the speed (km/h) a car must pass it at.
class SpeedCameraKeeper : public engine::Component {
    KESTREL_COMPONENT(SpeedCameraKeeper, engine::Component)

public:
    float requiredSpeed = 0.0f;  // km/h; lowered by 10 per stored "LowerSpeed" step when created

    void Awake() override;
};
