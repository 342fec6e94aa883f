// Recovery: reversing out of a stuck position and respawning a flipped car.
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/physics/Rigidbody.h"
#include "racing/ai/driver/ZUVOCarControllerAI.h"
#include "racing/vehicle/ZUVOCarControllInput.h"
#include "racing/vehicle/ZUVODrivetrain.h"
#include "racing/vehicle/ZUVORaceState.h"

using engine::Time;

void ZUVOCarControllerAI::CheckDirection() {
    const float dt = Time::FixedDeltaTime();
    const float speed = GetCarSpeed();
    if (!Stucked || justUnstucked) {
        if (!justUnstucked) {
            if (speed < 1.0f)
                resetTimer1 += dt;
            else
                resetTimer1 = 0.0f;
        }
        if (resetTimer1 > resetTime1 && !justUnstucked) {
            resetTimer1 = 0.0f;
            Stucked = true;
            UnstuckCar();
            onUnstuck.Invoke();
        }
        return;
    }
    if (resetTimer1 <= resetTime1 || (speed <= 5.0f && resetTimer1 <= 3.0f * resetTime1)) {
        UnstuckCar();
        return;
    }
    resetTimer1 = 0.0f;
    Stucked = false;
    RestoreAutomatic();
    if (drivetrain)
        drivetrain->gearWanted = 2;
    else if (carInputs)
        carInputs->targetGearExtarnelPhysics = 2;
    justUnstucked = true;
    steering = 0.0f;
    onUnStucked.Invoke();
}

void ZUVOCarControllerAI::UnstuckCar() {
    steering = 0.0f;
    if (drivetrain) {
        // An automatic gearbox takes the throttle at a standstill as a wish for first gear; it is
        // switched to manual while the car backs out.
        if (drivetrain->automatic) {
            drivetrain->automatic = false;
            automaticWhileStuck = true;
        }
        if (drivetrain->gear != 0) drivetrain->gearWanted = 0;
    } else if (carInputs && carInputs->targetGearExtarnelPhysics != 0) {
        carInputs->targetGearExtarnelPhysics = 0;
    }
    throttle = inputTorque = 1.0f;
    brake = 0.0f;
    resetTimer1 += Time::FixedDeltaTime();
}

void ZUVOCarControllerAI::Check_If_Car_Is_Flipped() {
    const float roll = engine::QuatOps::EulerAngles(transform()->GetLocalRotation()).z;
    const bool upsideDown = roll > 80.0f && roll < 280.0f;
    const bool counting = alwaysRespawn
                              ? ZUVORaceState::canRace && ((GetCarSpeed() < 1.0f && !endRace) || upsideDown)
                              : upsideDown;
    if (counting)
        resetTimer += Time::FixedDeltaTime();
    else
        resetTimer = 0.0f;
    if (resetTimer > resetTime) {
        FlipCar();
        if (alwaysRespawn && myBody) myBody->SetVelocity(transform()->Forward() * respawnSpeed);
    }
}

void ZUVOCarControllerAI::RestoreAutomatic() {
    if (automaticWhileStuck && drivetrain) drivetrain->automatic = true;
    automaticWhileStuck = false;
}
