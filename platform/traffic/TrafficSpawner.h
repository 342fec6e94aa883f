#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace engine {
class Prefab;
class SceneObject;
class Transform;
}  // namespace engine

namespace traffic {

class TrafficCar;
class TrafficLane;

// The traffic system of a scene: keeps up to `maxCars` cars (instances of `carPrefabs`, each with a
// TrafficCar and a Rigidbody) on the lanes around its own position, within `spawnOffset` metres of it,
// and drives them each physics step. Cars that fall behind beyond the offset, crashed cars after a
// while and cars stuck for long are taken away and used again elsewhere. Parent it to the player car
// and traffic follows the player. Hiding `trafficCarsParent` switches the traffic off (the cars stay
// where they are, hidden) and showing it switches it on again.
class TrafficSpawner : public engine::Component {
    KESTREL_COMPONENT(TrafficSpawner, engine::Component)

public:
    std::vector<std::shared_ptr<engine::Prefab>> carPrefabs;
    engine::Ref<engine::SceneObject> trafficCarsParent;  // the cars live under it; none: a new root
    std::vector<engine::Ref<TrafficLane>> lanes;         // empty: every lane of the scene
    // What else traffic keeps clear of (the player car): none means the object the spawner sits on.
    engine::Ref<engine::Transform> player;
    int maxCars = 20;
    float spawnOffset = 250.0f;      // m: cars are kept within this distance of the spawner
    float minSpawnDistance = 45.0f;  // m: no car appears closer than this
    float spawnClearance = 14.0f;    // m: no car appears this close to another
    float spawnInterval = 0.1f;      // s between two spawns once the first cars are out
    float crashedLifetime = 20.0f;   // s a crashed car stays
    float stuckLifetime = 25.0f;     // s a car may stand without a crash before it is taken away
    float playerLength = 4.5f;       // m
    uint32_t seed = 1;               // the traffic's own draws, so it leaves the game's alone

    // The spawner of the running scene (the last one enabled); none when there is none.
    static TrafficSpawner* Instance();

    void SetSpawnOffset(float metres);
    // Shows or hides the traffic cars' parent.
    void SetTrafficActive(bool active);
    bool TrafficActive() const;
    // Cars on the road now (crashed ones included), and all made so far (the pool).
    int ActiveCars() const;
    int PooledCars() const { return static_cast<int>(cars_.size()); }
    const std::vector<engine::Ref<TrafficCar>>& Cars() const { return cars_; }
    // Takes every car off the road (they are used again by the next spawns).
    void ClearTraffic();
    // Puts cars out until there are maxCars (or no free place is found); the number put out.
    int SpawnNow();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;

    // What a car keeps clear of: another car, or the player.
    struct Obstacle {
        engine::Vec3 position, heading;  // heading: unit, horizontal
        float halfLength;                // m
        float speed;                     // m/s
        TrafficCar* car;                 // none for the player
    };
    static Obstacle ObstacleOf(TrafficCar& car);
    // Bumper gap (m) from car `self` to the nearest obstacle in its path, or -1 for a free path. Of two
    // cars nearing one crossing, the one that gets there later waits short of it, and of two moving
    // cars that each have the other in their path the earlier in the list goes: a crossing never locks.
    static float GapAhead(size_t self, const std::vector<Obstacle>& obstacles);
    // Bumper gap from a to b when b is in a's path (within reach), or -1.
    static float InPath(const Obstacle& a, const Obstacle& b, float reach);
    // When a and b near the same crossing and a gets there later: a's gap to the point it waits at
    // short of the crossing; -1 when a need not wait. aFirst breaks a tie of arrival times.
    static float YieldGap(const Obstacle& a, const Obstacle& b, bool aFirst, float reach);

private:
    std::vector<TrafficLane*> Lanes() const;
    engine::Transform* Player() const;
    bool SpawnOne(const std::vector<TrafficLane*>& onLanes);
    TrafficCar* FreeCar();
    void Retire(TrafficCar* car);
    uint32_t Next();
    float Draw01();

    std::vector<engine::Ref<TrafficCar>> cars_;
    std::vector<Obstacle> obstacles_;  // reused every step
    uint32_t state_ = 0;
    float spawnTimer_ = 0.0f;
    bool populated_ = false;
};

}  // namespace traffic
