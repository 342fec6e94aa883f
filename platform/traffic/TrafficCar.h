#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace engine {
class Rigidbody;
struct Collision;
}  // namespace engine

namespace traffic {

class TrafficLane;

// A car of the traffic: a physics body that its spawner drives along a lane. It keeps to the lane at
// the lane's speed (times its own factor), slows behind whatever is in its path and stops short of
// it, and crashes when something hits it hard enough: a crashed car is left to the physics and stands
// where it ended up until its spawner takes it away.
class TrafficCar : public engine::Component {
    KESTREL_COMPONENT(TrafficCar, engine::Component)

public:
    float speedFactor = 1.0f;       // share of the lane's speed this car drives at
    float acceleration = 3.0f;      // m/s²
    float braking = 7.0f;           // m/s² it brakes with for what is ahead
    float lookAhead = 35.0f;        // m it watches its path for
    float stopGap = 4.0f;           // m of bumper gap it stops at
    float length = 4.2f;            // m, bumper to bumper
    float crashImpactSpeed = 4.0f;  // m/s of a hit (relative speed) that crashes the car
    float cornerSpeed = 20.0f;      // km/h it takes a sharp turn of its lane at

    // ---- State (read by its spawner, scripts and tests) -----------------------------------------------
    engine::Ref<TrafficLane> lane;
    float distance = 0.0f;     // m along the lane
    float speed = 0.0f;        // km/h it is driving at
    float targetSpeed = 0.0f;  // km/h it wants this step
    bool crashed = false;
    float crashedTime = 0.0f;   // s since the crash
    float stoppedTime = 0.0f;   // s it has been standing without a crash
    float obstacleGap = -1.0f;  // m of bumper gap to what is in its path; -1 for a free path

    engine::Rigidbody* Body() const;
    // Puts the car on a lane at a distance, driving at the lane's speed, uncrashed.
    void PlaceOnLane(TrafficLane* onLane, float atDistance);
    // One physics step of driving, given the bumper gap to what is in its path (negative: free).
    void Drive(float dt, float gap);
    // Leaves the car to the physics from now on.
    void Crash();
    // Heading of the car's lane where it is (unit, horizontal).
    engine::Vec3 LaneDirection() const;

    void Awake() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    engine::Vec3 laneDirection_{0.0f, 0.0f, 1.0f};
};

}  // namespace traffic
