/*
 * Keeps the roads around the spawner filled with cars and tells each how much room it has ahead.
 * While traffic is active, FixedUpdate retires cars that are too far, crashed or stuck, takes a
 * snapshot of the rest plus the player, hands each car the gap GapAhead finds, and then spawns.
 * Cars are reused: a retired one is only switched off and stays in cars_, where FreeCar finds it.
 * An enabled spawner registers itself in Current, through which the Traffic script calls reach it.
 */
#include "platform/traffic/TrafficSpawner.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/traffic/TrafficCar.h"
#include "platform/traffic/TrafficLane.h"

namespace traffic {

KESTREL_REGISTER(TrafficSpawner) {
    KESTREL_FIELDS(TrafficSpawner, carPrefabs, trafficCarsParent, lanes, player, maxCars, spawnOffset,
                   minSpawnDistance, spawnClearance, spawnInterval, crashedLifetime, stuckLifetime,
                   playerLength, seed);
    KESTREL_METHODS(TrafficSpawner, SetSpawnOffset, SetTrafficActive, TrafficActive, ActiveCars, PooledCars,
                    ClearTraffic, SpawnNow);
}

namespace {

engine::Ref<TrafficSpawner>& Current() {
    static engine::Ref<TrafficSpawner> current;
    return current;
}

constexpr float kHalfWidth = 0.95f;  // m: half a car's width
constexpr float kPathMargin = 0.3f;  // m of room a car keeps at its sides
constexpr int kSpawnTries = 12;

float FlatDistance(engine::Vec3 a, engine::Vec3 b) {
    a.y = b.y = 0.0f;
    return glm::length(a - b);
}

}  // namespace

// What drive scripts read of the running scene's traffic ("expect-call Traffic ActiveCars => 20").
struct TrafficCalls {
    static int ActiveCars() {
        return TrafficSpawner::Instance() ? TrafficSpawner::Instance()->ActiveCars() : 0;
    }
    static float SpawnOffset() {
        return TrafficSpawner::Instance() ? TrafficSpawner::Instance()->spawnOffset : 0.0f;
    }
    static bool TrafficActive() {
        return TrafficSpawner::Instance() && TrafficSpawner::Instance()->TrafficActive();
    }
    // A retired car keeps its crashed flag until PlaceOnLane clears it, so the ActiveSelf test is
    // what leaves pooled wrecks out of the count.
    static int CrashedCars() {
        int n = 0;
        if (const TrafficSpawner* s = TrafficSpawner::Instance()) {
            for (const auto& car : s->Cars()) {
                if (car && car->gameObject()->ActiveSelf() && car->crashed) ++n;
            }
        }
        return n;
    }
};

KESTREL_STATIC_CLASS(Traffic) {
    KESTREL_METHODS(TrafficCalls, ActiveCars, SpawnOffset, TrafficActive, CrashedCars);
}

TrafficSpawner* TrafficSpawner::Instance() {
    return Current().Get();
}

void TrafficSpawner::Start() {
    if (carPrefabs.empty()) engine::Log::Warning("TrafficSpawner: no car prefabs; the roads stay empty");
}

void TrafficSpawner::OnEnable() {
    Current() = this;
}

void TrafficSpawner::OnDisable() {
    if (Current().Get() == this) Current() = nullptr;
}

// Zero marks an unseeded state, since xorshift would stay at zero for good; that is why a mixed
// seed of zero becomes 1. The seed is read only while the state is zero.
uint32_t TrafficSpawner::Next() {
    // xorshift32: a small generator of its own, the same on every platform.
    if (state_ == 0) {
        // The seed mixed first, so that small seeds give well-spread first draws.
        uint32_t z = seed + 0x9E3779B9u;
        z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
        z = (z ^ (z >> 13)) * 0xC2B2AE35u;
        z ^= z >> 16;
        state_ = z ? z : 1u;
    }
    uint32_t x = state_;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return state_ = x;
}

float TrafficSpawner::Draw01() {
    // 24 bits fit a float exactly, so the result stays below 1.
    return static_cast<float>(Next() >> 8) / static_cast<float>(1u << 24);
}

void TrafficSpawner::SetSpawnOffset(float metres) {
    // Keeps the ring between the two distances at least 10 m wide: with minSpawnDistance 40, a
    // request for 30 becomes 50.
    spawnOffset = std::max(metres, minSpawnDistance + 10.0f);
}

void TrafficSpawner::SetTrafficActive(bool active) {
    if (engine::SceneObject* parent = trafficCarsParent.Get()) parent->SetActive(active);
}

bool TrafficSpawner::TrafficActive() const {
    const engine::SceneObject* parent = trafficCarsParent.Get();
    return !parent || parent->ActiveInHierarchy();
}

int TrafficSpawner::ActiveCars() const {
    int n = 0;
    for (const auto& car : cars_) {
        if (car && car->gameObject()->ActiveSelf()) ++n;
    }
    return n;
}

// The cars stay in the pool and populated_ stays as it is, so after the first fill the roads
// refill one car per interval.
void TrafficSpawner::ClearTraffic() {
    for (const auto& car : cars_) {
        if (TrafficCar* c = car.Get()) Retire(c);
    }
}

// Lanes of zero length are dropped, which SpawnOne relies on when it takes fmod by the length. The
// scene is searched only when the lanes list itself is empty.
std::vector<TrafficLane*> TrafficSpawner::Lanes() const {
    std::vector<TrafficLane*> out;
    if (lanes.empty()) {
        for (TrafficLane* lane : engine::SceneObject::FindObjectsOfType<TrafficLane>()) {
            if (lane->Length() > 0.0f) out.push_back(lane);
        }
        return out;
    }
    for (const auto& lane : lanes) {
        if (TrafficLane* l = lane.Get(); l && l->Length() > 0.0f) out.push_back(l);
    }
    return out;
}

engine::Transform* TrafficSpawner::Player() const {
    if (engine::Transform* p = player.Get()) return p;
    return transform()->Parent();
}

TrafficCar* TrafficSpawner::FreeCar() {
    for (const auto& car : cars_) {
        if (TrafficCar* c = car.Get(); c && !c->gameObject()->ActiveSelf()) return c;
    }
    if (carPrefabs.empty()) return nullptr;
    const auto& prefab = carPrefabs[Next() % carPrefabs.size()];
    if (!prefab) return nullptr;
    engine::SceneObject* parent = trafficCarsParent.Get();
    engine::SceneObject* o = engine::Instantiate(*prefab, parent ? &parent->transform() : nullptr);
    TrafficCar* car = o ? o->GetComponent<TrafficCar>() : nullptr;
    if (!car || !car->Body()) {
        engine::Log::Error("TrafficSpawner: a car prefab lacks its TrafficCar or Rigidbody; it is not used");
        if (o) engine::SceneObject::Destroy(o);
        // A prefab that failed is struck off so it is not tried again. prefab refers into this
        // vector, so it must not be used after the erase.
        carPrefabs.erase(std::find(carPrefabs.begin(), carPrefabs.end(), prefab));
        return nullptr;
    }
    o->SetActive(false);
    cars_.emplace_back(car);
    return car;
}

void TrafficSpawner::Retire(TrafficCar* car) {
    car->gameObject()->SetActive(false);
}

bool TrafficSpawner::SpawnOne(const std::vector<TrafficLane*>& onLanes) {
    if (onLanes.empty()) return false;
    const engine::Vec3 centre = transform()->GetPosition();
    const engine::Transform* p = Player();
    for (int attempt = 0; attempt < kSpawnTries; ++attempt) {
        // A point of a lane within the offset of its nearest point to the spawner.
        TrafficLane* lane = onLanes[Next() % onLanes.size()];
        const float length = lane->Length();
        // With the nearest point at 400 m, spawnOffset 150 and a draw of 0.25, this gives 400 -
        // 0.5 * 150 = 325 m.
        float at = lane->Project(centre) + (Draw01() * 2.0f - 1.0f) * spawnOffset;
        if (lane->loop) {
            at = std::fmod(at, length);
            if (at < 0.0f) at += length;
        } else if (at < 0.0f || at > length) {
            continue;
        }
        const engine::Vec3 point = lane->PointAt(at);
        const float d = FlatDistance(point, centre);
        if (d < minSpawnDistance || d > spawnOffset) continue;
        if (p && FlatDistance(point, p->GetPosition()) < minSpawnDistance) continue;
        bool clear = true;
        for (const auto& other : cars_) {
            const TrafficCar* o = other.Get();
            if (o && o->gameObject()->ActiveSelf() &&
                FlatDistance(o->transform()->GetPosition(), point) < spawnClearance) {
                clear = false;
                break;
            }
        }
        if (!clear) continue;
        TrafficCar* car = FreeCar();
        if (!car) return false;
        // From 0.8 up to 1.1 of the lane's speed, so 40 to 55 km/h where the limit is 50. It must
        // be set before PlaceOnLane, which works out the starting speed from it.
        car->speedFactor = 0.8f + 0.3f * Draw01();
        car->gameObject()->SetActive(true);
        car->PlaceOnLane(lane, at);
        return true;
    }
    return false;
}

// Each miss already stands for up to 12 draws, so four in a row give up after at most 48. With no
// lanes SpawnOne fails at once and the loop ends.
int TrafficSpawner::SpawnNow() {
    const std::vector<TrafficLane*> onLanes = Lanes();
    int made = 0;
    // A draw may find no free place; a few misses in a row mean the lanes near here are full.
    for (int misses = 0; ActiveCars() < maxCars && misses < 4;) {
        if (SpawnOne(onLanes)) {
            ++made;
            misses = 0;
        } else {
            ++misses;
        }
    }
    return made;
}

TrafficSpawner::Obstacle TrafficSpawner::ObstacleOf(TrafficCar& car) {
    // A wreck may have spun, so its own facing counts; a driving car uses its lane's direction.
    engine::Vec3 heading = car.crashed ? car.transform()->Forward() : car.LaneDirection();
    heading.y = 0.0f;
    heading = glm::length(heading) < 0.01f ? engine::kVecForward : glm::normalize(heading);
    return {car.transform()->GetPosition(), heading, car.length * 0.5f, car.speed / 3.6f, &car};
}

float TrafficSpawner::GapAhead(size_t self, const std::vector<Obstacle>& obstacles) {
    const Obstacle& me = obstacles[self];
    const float reach = me.car ? me.car->lookAhead : 30.0f;
    float best = -1.0f;
    const auto keep = [&best](float gap) {
        if (gap >= 0.0f && (best < 0.0f || gap < best)) best = gap;
    };
    for (size_t j = 0; j < obstacles.size(); ++j) {
        if (j == self) continue;
        const Obstacle& other = obstacles[j];
        const float gap = InPath(me, other, reach);
        // False for wrecks and for the player, whose car is null, so no right of way is worked out
        // with them and other.car is read only when it exists.
        const bool moving = other.car && !other.car->crashed;
        const bool crossing = std::fabs(glm::dot(me.heading, other.heading)) < 0.7f;
        if (gap >= 0.0f) {
            // Two moving cars at a crossing that each have the other in their path: the earlier in
            // the list goes.
            if (moving && crossing && self < j && InPath(other, me, other.car->lookAhead) >= 0.0f) continue;
            keep(gap);
        }
        // Asked even when the other is not in the path yet, as a crossing car may still be off to
        // the side.
        if (moving && crossing) keep(YieldGap(me, other, self < j, reach));
    }
    return best;
}

// For two 4.2 m cars 20 m apart in line, the gap is 20 - 2.1 - 2.1 = 15.8; with b square across
// the line it is 20 - 2.1 - 0.95 = 16.95. Touching or overlapping gives 0, not -1, which means a
// free path.
float TrafficSpawner::InPath(const Obstacle& a, const Obstacle& b, float reach) {
    engine::Vec3 d = b.position - a.position;
    d.y = 0.0f;
    const float along = glm::dot(d, a.heading);
    if (along <= 0.0f || along > reach) return -1.0f;
    const float sideways = glm::length(d - a.heading * along);
    // How far b reaches across a's line and along it: its length when it crosses, its width when it
    // goes the same way.
    const float same = std::fabs(glm::dot(b.heading, a.heading));
    const float turned = std::sqrt(std::max(0.0f, 1.0f - same * same));
    if (sideways > kHalfWidth + kPathMargin + b.halfLength * turned + kHalfWidth * same) return -1.0f;
    return std::max(0.0f, along - a.halfLength - (b.halfLength * same + kHalfWidth * turned));
}

// With a at the origin heading +z and b at x 10, z 20 heading -x, toA is 20 and toB is 10. At 10
// m/s each, a arrives one second later and gets 20 - 2.1 - 1.75 = 16.15 m if it is 4.2 m long.
float TrafficSpawner::YieldGap(const Obstacle& a, const Obstacle& b, bool aFirst, float reach) {
    // Where the two lines of travel cross, as distances along each.
    const engine::Vec3 d = b.position - a.position;
    const float denominator = a.heading.x * b.heading.z - a.heading.z * b.heading.x;
    if (std::fabs(denominator) < 1e-3f) return -1.0f;
    const float toA = (d.x * b.heading.z - d.z * b.heading.x) / denominator;
    const float toB = (d.x * a.heading.z - d.z * a.heading.x) / denominator;
    const float clear = kHalfWidth + kPathMargin + 0.5f;  // m from the other's line a front bumper stops
    if (toA - a.halfLength < clear - 0.01f || toA > reach) return -1.0f;  // already in it, or far off
    if (toB < -(b.halfLength + clear)) return -1.0f;                      // b has gone through
    // The one that gets there later waits; the crossing is theirs in turn.
    const float timeA = toA / std::max(a.speed, 1.0f), timeB = toB / std::max(b.speed, 1.0f);
    // On equal times the list order decides; without it neither car would wait.
    const bool aLater = timeA > timeB || (timeA == timeB && !aFirst);
    if (!aLater || timeA - timeB > 3.0f) return -1.0f;
    return std::max(0.0f, toA - a.halfLength - clear);
}

void TrafficSpawner::FixedUpdate() {
    if (!TrafficActive()) return;
    const float dt = engine::Time::FixedDeltaTime();
    const engine::Vec3 centre = transform()->GetPosition();

    // Take away what is too far, crashed for long, or stuck.
    for (const auto& ref : cars_) {
        TrafficCar* car = ref.Get();
        if (!car || !car->gameObject()->ActiveSelf()) continue;
        // The extra tenth keeps a car spawned at the rim from being retired as soon as it drives
        // outwards.
        const bool far = FlatDistance(car->transform()->GetPosition(), centre) > spawnOffset * 1.1f;
        if (far || (car->crashed && car->crashedTime > crashedLifetime) ||
            (!car->crashed && car->stoppedTime > stuckLifetime)) {
            Retire(car);
        }
    }

    // Drive: each car watches its path for the others and for the player.
    obstacles_.clear();
    for (const auto& ref : cars_) {
        TrafficCar* car = ref.Get();
        if (!car || !car->gameObject()->ActiveSelf()) continue;
        obstacles_.push_back(ObstacleOf(*car));
    }
    // Taken before the player is added: the player is an obstacle but must not be driven, as its
    // car is null.
    const size_t carCount = obstacles_.size();
    if (const engine::Transform* p = Player()) {
        engine::Vec3 heading = p->Forward();
        heading.y = 0.0f;
        heading = glm::length(heading) < 0.01f ? engine::kVecForward : glm::normalize(heading);
        obstacles_.push_back({p->GetPosition(), heading, playerLength * 0.5f, 0.0f, nullptr});
    }
    // The gaps come from positions and speeds stored before any car was driven, so the order of
    // driving does not change them.
    for (size_t i = 0; i < carCount; ++i) obstacles_[i].car->Drive(dt, GapAhead(i, obstacles_));

    // Fill up: all at once the first time, then one car per interval.
    if (!populated_) {
        SpawnNow();
        populated_ = true;
        return;
    }
    spawnTimer_ += dt;
    // The timer also runs while the roads are full, so a freed place may be filled at once. It
    // restarts even if all three rounds fail.
    if (spawnTimer_ >= spawnInterval && ActiveCars() < maxCars) {
        spawnTimer_ = 0.0f;
        const std::vector<TrafficLane*> onLanes = Lanes();
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (SpawnOne(onLanes)) break;
        }
    }
}

}  // namespace traffic
