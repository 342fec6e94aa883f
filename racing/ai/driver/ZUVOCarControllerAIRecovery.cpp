// Recovery: reversing out of a stuck position and respawning a flipped car.
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/render/MeshRenderer.h"
#include "racing/ai/driver/ZUVOCarControllerAI.h"
#include "racing/ai/track/ZUVONavigateTWaypoints.h"
#include "racing/ai/track/ZUVOWPManager.h"
#include "racing/vehicle/ZUVOCarControllInput.h"
#include "racing/vehicle/ZUVODrivetrain.h"
#include "racing/vehicle/ZUVORaceState.h"

using engine::Time;
using engine::Transform;
using engine::Vec3;

// Two phases share resetTimer1. First it measures how long the car has been nearly standing; past
// resetTime1, Stucked is set and the same timer measures the reversing. After that justUnstucked
// keeps the method idle until the flag is cleared elsewhere.
void ZUVOCarControllerAI::CheckDirection() {
    const float dt = Time::FixedDeltaTime();
    const float speed = GetCarSpeed();
    if (!Stucked || justUnstucked) {
        if (!justUnstucked) {
            // A single step at 1 m/s or more starts the count again, so just an unbroken
            // standstill counts.
            if (speed < 1.0f)
                resetTimer1 += dt;
            else
                resetTimer1 = 0.0f;
        }
        if (resetTimer1 > resetTime1 && !justUnstucked) {
            // Cleared before UnstuckCar(), which adds to the same timer; otherwise the reversing
            // would count as over at once.
            resetTimer1 = 0.0f;
            Stucked = true;
            UnstuckCar();
            onUnstuck.Invoke();
        }
        return;
    }
    // With resetTime1 = 2 the car backs out for at least 2 s, and for up to 6 s if it is still no
    // faster than 5 m/s.
    if (resetTimer1 <= resetTime1 || (speed <= 5.0f && resetTimer1 <= 3.0f * resetTime1)) {
        UnstuckCar();
        return;
    }
    resetTimer1 = 0.0f;
    Stucked = false;
    // The gearbox mode comes back before the forward gear is requested, which ends the reverse set
    // by UnstuckCar().
    RestoreAutomatic();
    if (drivetrain)
        drivetrain->gearWanted = 2;
    else if (carInputs)
        carInputs->targetGearExtarnelPhysics = 2;
    justUnstucked = true;
    steering = 0.0f;
    onUnStucked.Invoke();
}

// One step of backing out: wheels straight, gear 0, full throttle. It has to be called on each
// physics step, since it also advances the timer that CheckDirection() uses to end the manoeuvre.
void ZUVOCarControllerAI::UnstuckCar() {
    steering = 0.0f;
    if (drivetrain) {
        // An automatic gearbox takes the throttle at a standstill as a wish for first gear; it is
        // switched to manual while the car backs out.
        if (drivetrain->automatic) {
            // The flag is set just on the step that switches the mode. Later steps find automatic
            // already off and leave the flag standing for RestoreAutomatic().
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
    // The angle is read as 0 to 360, so this means a roll of more than 80 degrees to either side:
    // -100 reads as 260 and counts, -30 reads as 330 and doesn't.
    const bool upsideDown = roll > 80.0f && roll < 280.0f;
    // With alwaysRespawn a car that stands still during the race counts as well, but nothing
    // counts before the start.
    const bool counting = alwaysRespawn
                              ? ZUVORaceState::canRace && ((GetCarSpeed() < 1.0f && !endRace) || upsideDown)
                              : upsideDown;
    if (counting)
        resetTimer += Time::FixedDeltaTime();
    else
        resetTimer = 0.0f;
    if (resetTimer > resetTime) {
        FlipCar();
        // Comes after FlipCar(), so the push follows the heading the car has by then.
        if (alwaysRespawn && myBody) myBody->SetVelocity(transform()->Forward() * respawnSpeed);
    }
}

// A gearbox that was manual before the car got stuck stays manual, because the flag is set just
// when UnstuckCar() switched the mode.
void ZUVOCarControllerAI::RestoreAutomatic() {
    if (automaticWhileStuck && drivetrain) drivetrain->automatic = true;
    automaticWhileStuck = false;
}

// Puts the car, with its trailer, above a waypoint facing along the line, and moves the
// navigator's indices there too. An empty line or an occupied spot leaves the car where it is.
void ZUVOCarControllerAI::RespawnAtWaypoint(int waypointToRespawn, bool useRelativePosition,
                                            bool resetSpeedToZero) {
    ZUVONavigateTWaypoints* nav = navigateToWaypoints.Get();
    const TransformList& line = nav ? nav->waypoints : ZUVOWPManager::waypoints;
    const int n = track::Count(line);
    if (n == 0) return;
    const int index = std::clamp(waypointToRespawn, 0, n - 1);
    const Transform* point = track::Point(line, index);
    if (!point) return;
    Vec3 spot = point->GetPosition() + Vec3(0.0f, respawnHeight, 0.0f);
    // Keeps the car's sideways place relative to the line; otherwise it lands on the line and the
    // overtaking offsets are cleared to match.
    if (useRelativePosition && nav)
        spot += point->Right() * nav->RelativeWaypointPositionSideways.x;
    else
        ResetOvertakeOffsets();
    if (SpotTaken(spot)) {
        // Sets the flip timer just under its limit, so Check_If_Car_Is_Flipped() tries again about
        // 0.1 s later if the car still counts as flipped.
        resetTimer = resetTime - 0.1f;
        Stucked = false;
        return;
    }
    // Read before the move and the velocity changes, for the case where the speed is kept.
    const float speed = GetCarSpeed();
    ZUVOCarControllInput* hub = carInputs.Get();
    ZUVOCarControllInput* trailer = hub ? hub->trailer.Get() : nullptr;
    if (trailer) {
        // Attached for the length of the move, the trailer travels with the car and is
        // straightened behind it; the last line of the method lets it go again at its new place.
        trailer->transform()->SetParent(transform(), true);
        trailer->transform()->SetLocalRotation(engine::QuatOps::Identity());
    }
    transform()->SetPositionAndRotation(spot, engine::QuatOps::LookRotation(point->Forward()));
    if (myBody) {
        if (resetSpeedToZero) {
            myBody->SetVelocity(Vec3(0.0f));
            myBody->SetAngularVelocity(Vec3(0.0f));
        } else {
            // Keeps the amount of speed but turns it along the new heading.
            myBody->SetVelocity(transform()->Forward() * speed);
        }
    }
    if (resetSpeedToZero) PutInGear(2);
    if (nav) {
        // All position indices move together; a stale one would have the navigator steer or count
        // from the old place.
        nav->currentWaypointLaps = nav->currentWaypointS = nav->currentWaypointB = nav->previousWaypoint =
            nav->previousWaypointSteer = index;
        // The steering target lies two points ahead and wraps to 2: with n = 100, index 97 gives
        // 99 and index 98 gives 2.
        nav->currentWaypoint = index + 2 < n ? index + 2 : 2;
        // The edge points are looked up after the indices, since they depend on them.
        nav->currentWaypointLeftOnCar = track::At(nav->managerCurrentWaypointLeft, nav->currentWaypointS);
        nav->currentWaypointRightOnCar = track::At(nav->managerCurrentWaypointRight, nav->currentWaypointS);
        nav->currentWaypointLeft = track::At(nav->managerCurrentWaypointLeft, nav->currentWaypoint);
        nav->currentWaypointRight = track::At(nav->managerCurrentWaypointRight, nav->currentWaypoint);
    }
    if (trailer) trailer->transform()->SetParent(nullptr, true);
}

void ZUVOCarControllerAI::RenderVolume(Vec3 p1, Vec3 p2, float radius, Vec3 direction, float distance) {
    ShowVolume(volumeCube2, "Cube2", p1, p2, radius, direction, distance);
}

void ZUVOCarControllerAI::RenderVolume1(Vec3 p1, Vec3 p2, float radius, Vec3 direction, float distance) {
    ShowVolume(volumeCube1, "Cube1", p1, p2, radius, direction, distance);
}

void ZUVOCarControllerAI::HideVolume() {
    if (volumeCube2) volumeCube2->SetActive(false);
}

// Draws the space swept by a capsule with end centres p1 and p2 as it moves along direction. The
// box is made on the first call and then reused through the reference.
void ZUVOCarControllerAI::ShowVolume(engine::Ref<engine::SceneObject>& cube, const char* name, Vec3 p1,
                                     Vec3 p2, float radius, Vec3 direction, float distance) {
    if (!cube) {
        // A bare box: it is only drawn, so it has no collider to take part in the casts it shows.
        engine::SceneObject* box = engine::SceneObject::Create(name);
        box->AddComponent<engine::MeshFilter>()->primitive = "box";
        box->AddComponent<engine::MeshRenderer>();
        // Logs what follows the fourth character, so "Cube2" logs 2; a name shorter than four
        // characters would throw.
        engine::Log::Info("Creating Cube " + std::string(name).substr(4));
        cube = engine::Ref<engine::SceneObject>(box);
    }
    // A zero direction can't be normalised; the z axis stands in.
    const Vec3 along = glm::length(direction) > 1e-6f ? glm::normalize(direction) : Vec3(0.0f, 0.0f, 1.0f);
    Transform& t = cube->transform();
    // With radius 0.5, centres 2 apart and a distance of 10, the box measures 1 by 3 by 11.
    t.SetLocalScale(Vec3(2.0f * radius, 2.0f * radius + glm::length(p2 - p1), 2.0f * radius + distance));
    // The midpoint of the two centres, moved on by half the distance, is the middle of the swept
    // space.
    t.SetPosition((p1 + p2 + along * distance) / 2.0f);
    const Vec3 up = p2 - p1;
    // The box's height follows the capsule's axis; if the centres coincide there is no axis, and
    // world up is used.
    t.SetRotation(
        engine::QuatOps::LookRotation(along, glm::length(up) > 1e-6f ? up : Vec3(0.0f, 1.0f, 0.0f)));
    cube->SetActive(true);
}
