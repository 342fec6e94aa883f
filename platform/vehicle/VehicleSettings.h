#pragma once

namespace vehicle {

// Settings shared by every car of the vehicle package.
class VehicleSettings {
public:
    // Gears change by themselves (and the brake pedal backs up at a standstill); manual cars shift only
    // through CarController::ChangeGear.
    static inline bool automaticGear = true;
    // While set, no car adds its speed-dependent downforce.
    static inline bool dontApplyDownforce = false;
};

}  // namespace vehicle
