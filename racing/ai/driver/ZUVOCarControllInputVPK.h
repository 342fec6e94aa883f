#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "racing/ai/track/TrackArrays.h"

namespace engine {
class Transform;
}
namespace vehicle {
class CarController;
}

class ZUVOCarControllInput;
class ZUVOCarControllerAI;

// Lets a car of the vehicle-physics controller race in the framework: the input hub carries the
// driver's requests as for any car, and each physics step this bridge hands them to the controller,
// switches the controller between the AI's and the player's input, holds the car before the start, and
// gives the AI driver the physical constants it cannot read from such a car.
class ZUVOCarControllInputVPK : public engine::Component {
    KESTREL_COMPONENT(ZUVOCarControllInputVPK, engine::Component)
public:
    static constexpr float kTopSpeed = 150.0f;     // the hub's top-speed figure for these cars
    static constexpr float kMaxSteerLock = 28.0f;  // degrees
    static constexpr float kPedalStep = 0.05f;     // per physics step while an arrow key is held

    ZUVOCarControllInputVPK();

    engine::Ref<vehicle::CarController> drivetrain;
    engine::Ref<ZUVOCarControllInput> carInputs;
    engine::Ref<ZUVOCarControllerAI> carAI;
    std::vector<engine::Ref<engine::Transform>> frontWheels;
    FloatArray kfriction;  // tyre friction pair handed to the AI driver

    // The car has the controller, the hub and the AI driver it needs.
    bool IsDriveable() const { return driveable_; }

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

private:
    void InputTransfer();
    void AssistedTransfer();

    bool driveable_ = false;
};
