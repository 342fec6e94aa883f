// The challenge sets as shipped: every league pays the cups of the next one with wins to spare, offers
// every kind of challenge, and places its challenges on the open roads of the map, apart from each
// other and from the map's other triggers.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/Prefab.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/traffic/TrafficCar.h"
#include "tests/freeroam/ChallengeFixture.h"

using engine::SceneObject;
using engine::Vec3;

namespace {

constexpr int kLegend = 10;
const char* const kKinds[] = {"TimeTrial", "Parkour", "StreetShow", "DriftExtreme"};

std::string LayoutPath(int level, const EventProperties& e) {
    const std::string folder = e.eventType == "TimeTrial"    ? "TimeTrials"
                               : e.eventType == "Parkour"    ? "Parkours"
                               : e.eventType == "StreetShow" ? "StreetShows"
                                                             : "DriftExtremes";
    return "Events/" + std::to_string(level) + "/" + folder + "/" + e.eventNo + "_" + e.eventType;
}

bool Within(const engine::BoxCollider& box, Vec3 point, float slack = 0.0f) {
    const Vec3 local = box.transform()->InverseTransformPoint(point) - box.center;
    const Vec3 scale = box.transform()->GetLossyScale();
    for (int a = 0; a < 3; ++a) {
        if (std::fabs(local[a]) * std::fabs(scale[a]) > box.size[a] * std::fabs(scale[a]) / 2.0f + slack)
            return false;
    }
    return true;
}

float Flat(Vec3 a, Vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

bool Under(const SceneObject* o, const SceneObject* root) {
    for (const engine::Transform* t = &o->transform(); t; t = t->Parent()) {
        if (t->gameObject() == root) return true;
    }
    return false;
}

// One challenge of a set: where its trigger is, and its course as the layout places it.
struct Placement {
    std::string name;
    Vec3 trigger{0.0f};
    std::vector<Vec3> course;  // driven in order from the trigger (a SMASH-X: its start, then its boxes)
    bool laps = false;         // the course is driven round again from its end to its start
    std::vector<Vec3> props;   // cones and the like beside the course
};

}  // namespace

class ChallengeContent : public ChallengeTest {
protected:
    // The map as the scene builds it: its roads, whatever stands in a car's way, and its locked areas.
    void ReadMap() {
        LoadCareer(0, 0);
        // The roads are the asphalt strips (one material a direction, for the texture's run).
        std::vector<std::shared_ptr<engine::Material>> asphalt;
        for (const char* name : {"Freeroam/Materials/Asphalt", "Freeroam/Materials/AsphaltEW"}) {
            if (auto m = engine::AssetStore::Load<engine::Material>(name)) asphalt.push_back(m);
        }
        ASSERT_FALSE(asphalt.empty());
        const SceneObject* car = TheManager::carObject.Get();
        for (engine::MeshRenderer* r : SceneObject::FindObjectsOfType<engine::MeshRenderer>(true)) {
            if (std::find(asphalt.begin(), asphalt.end(), r->GetSharedMaterial()) != asphalt.end())
                roads_.push_back(&r->gameObject()->transform());
        }
        for (engine::BoxCollider* box : SceneObject::FindObjectsOfType<engine::BoxCollider>(true)) {
            const SceneObject* o = box->gameObject();
            if (o->tag == "lockedMap") locked_.push_back(box);
            if (box->isTrigger) {
                if (o->tag == "ShopTrigger" || o->tag == "speedCamera" || o->tag == "eventInfoTrigger")
                    others_.push_back({o->GetName(), o->transform().GetPosition()});
                continue;
            }
            // The cars: the player's, the traffic and the parked ones (hidden while a challenge runs).
            if (Under(o, car) || o->GetComponentInParent<traffic::TrafficCar>() ||
                o->transform().Path().find("CarParent") != std::string::npos)
                continue;
            solids_.push_back(box);
        }
        for (const char* spawn : {"CarStartPositionMain", "CarStartPositionTuning", "CarStartPositionCarShop"}) {
            if (SceneObject* o = Find(spawn)) others_.push_back({spawn, o->transform().GetPosition()});
        }
        ASSERT_GE(roads_.size(), 6u);
        ASSERT_FALSE(solids_.empty());
        ASSERT_FALSE(locked_.empty());
        ASSERT_GE(others_.size(), 5u);
    }

    bool OnRoad(Vec3 p) const {
        for (const engine::Transform* road : roads_) {
            const Vec3 local = road->InverseTransformPoint(Vec3(p.x, road->GetPosition().y, p.z));
            if (std::fabs(local.x) <= 0.5f && std::fabs(local.z) <= 0.5f) return true;
        }
        return false;
    }
    // What stands at the point where a car would be (its height above the ground there).
    std::string Blocked(Vec3 p, const std::vector<engine::BoxCollider*>& more = {}) const {
        for (const auto* list : {&solids_, &more}) {
            for (const engine::BoxCollider* box : *list) {
                for (float h : {0.4f, 1.2f}) {
                    if (Within(*box, Vec3(p.x, p.y + h, p.z))) return box->transform()->Path();
                }
            }
        }
        return "";
    }
    std::string Locked(Vec3 p, const std::vector<engine::BoxCollider*>& more = {}) const {
        for (const auto* list : {&locked_, &more}) {
            for (const engine::BoxCollider* box : *list) {
                if (Within(*box, Vec3(p.x, 1.0f, p.z))) return box->transform()->Path();
            }
        }
        return "";
    }

    // Every challenge of a league's set with its course, read from the shipped set and layouts.
    static std::vector<Placement> Placements(int level, std::map<std::string, int>* kinds = nullptr,
                                             std::vector<Vec3>* cameras = nullptr) {
        std::vector<Placement> out;
        const auto set = engine::AssetStore::LoadPrefab("Events/" + std::to_string(level) + "_EventsParent");
        EXPECT_NE(set, nullptr) << level;
        if (!set) return out;
        SceneObject* root = engine::Instantiate(*set);
        const EventKeeper* keeper = root->GetComponent<EventKeeper>();
        EXPECT_TRUE(keeper && keeper->eventLevel == level) << level;
        for (EventProperties* e : root->GetComponentsInChildren<EventProperties>(true)) {
            const Vec3 at = e->transform()->GetPosition();
            if (e->eventType == "SpeedCamera") {
                if (cameras) {
                    cameras->push_back(at);
                    if (engine::Transform* info = e->transform()->Find("InfoTrigger"))
                        cameras->push_back(info->GetPosition());
                }
                continue;
            }
            if (kinds) ++(*kinds)[e->eventType];
            EXPECT_EQ(e->cupReward, TheManager::CupRewardForEventLevel(level)) << e->eventName;
            Placement p{e->eventType + e->eventNo + " of level " + std::to_string(level), at, {}, e->lap > 0, {}};
            const auto layoutAsset = engine::AssetStore::LoadPrefab(LayoutPath(level, *e));
            EXPECT_NE(layoutAsset, nullptr) << p.name;
            if (!layoutAsset) continue;
            SceneObject* layout = engine::Instantiate(*layoutAsset);
            const CheckPointKeeper* course = layout->GetComponentInChildren<CheckPointKeeper>(true);
            EXPECT_TRUE(course && !course->checkpoints.empty()) << p.name;
            if (course) {
                for (const auto& cp : course->checkpoints) p.course.push_back(cp->transform().GetPosition());
            }
            const bool timed = e->eventType == "StreetShow" || (e->eventType == "DriftExtreme" && !e->driftCheckpointMode);
            if (timed && !p.course.empty()) p.course.resize(1);  // only the start counts
            if (e->eventType == "StreetShow") {
                int boxes = 0;
                for (engine::Transform* child : layout->transform().Children()) {
                    if (child->gameObject()->tag == "pointbox") {
                        p.course.push_back(child->GetPosition());
                        ++boxes;
                    }
                }
                // Enough boxes for the goal, with some to miss.
                EXPECT_GE(boxes * 200, e->requiredPointsToComplete + 600) << p.name;
            }
            for (engine::BoxCollider* box : layout->GetComponentsInChildren<engine::BoxCollider>(true)) {
                if (!box->isTrigger && e->eventType == "DriftExtreme") p.props.push_back(box->transform()->GetPosition());
            }
            if (e->eventType == "TimeTrial" || e->eventType == "StreetShow" ||
                (e->eventType == "DriftExtreme" && !e->driftCheckpointMode)) {
                EXPECT_GT(e->time, 0.0f) << p.name;
            }
            SceneObject::DestroyImmediate(layout);
            out.push_back(p);
        }
        SceneObject::DestroyImmediate(root);
        return out;
    }

    std::vector<engine::Transform*> roads_;
    std::vector<engine::BoxCollider*> solids_, locked_;
    struct Other {
        std::string name;
        Vec3 at;
    };
    std::vector<Other> others_;
};

TEST_F(ChallengeContent, WinningEveryChallengeOfALeagueReachesTheNextWithTwoWinsToSpare) {
    for (int level = 0; level <= kLegend; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        std::map<std::string, int> kinds;
        const size_t count = Placements(level, &kinds).size();
        for (const char* kind : kKinds) EXPECT_GE(kinds[kind], 1) << kind;
        if (level == kLegend) continue;
        const int cups = TheManager::CupRewardForEventLevel(level);
        const int entering = TheManager::requiredCups[static_cast<size_t>(level)];  // the least a player brings
        const int next = TheManager::requiredCups[static_cast<size_t>(level + 1)];
        EXPECT_GE(entering + static_cast<int>(count) * cups, next + 2 * cups)
            << count << " challenges of " << cups << " cups from " << entering << " toward " << next;
        // One win never crosses two leagues.
        EXPECT_LT(cups, next - entering);
    }
}

TEST_F(ChallengeContent, EveryChallengeIsOnTheOpenRoadsApartFromTheOthers) {
    ReadMap();
    // The test car's career also has the east edge closed until it buys a car.
    const auto firstLocked = engine::AssetStore::LoadPrefab("Misc/FirstMapLocked");
    ASSERT_NE(firstLocked, nullptr);
    SceneObject* first = engine::Instantiate(*firstLocked);
    std::vector<engine::BoxCollider*> firstSolids, firstLockedAreas;
    for (engine::BoxCollider* box : first->GetComponentsInChildren<engine::BoxCollider>(true))
        (box->isTrigger ? firstLockedAreas : firstSolids).push_back(box);

    for (int level = 0; level <= kLegend; ++level) {
        std::vector<Vec3> cameras;
        const std::vector<Placement> placements = Placements(level, nullptr, &cameras);
        const auto& moreSolids = level == 0 ? firstSolids : std::vector<engine::BoxCollider*>{};
        const auto& moreLocked = level == 0 ? firstLockedAreas : std::vector<engine::BoxCollider*>{};
        for (size_t n = 0; n < placements.size(); ++n) {
            const Placement& p = placements[n];
            SCOPED_TRACE(p.name);
            EXPECT_TRUE(OnRoad(p.trigger)) << "trigger at " << p.trigger.x << " " << p.trigger.z;
            // The course: every point on a road, and nothing in the way from one to the next.
            std::vector<Vec3> drive = {p.trigger};
            drive.insert(drive.end(), p.course.begin(), p.course.end());
            if (p.laps) drive.push_back(p.course.front());
            for (size_t k = 0; k < drive.size(); ++k) {
                const Vec3 at = drive[k];
                EXPECT_TRUE(OnRoad(at)) << "course point " << k << " at " << at.x << " " << at.z;
                EXPECT_EQ(Locked(at, moreLocked), "") << "course point " << k;
                if (k == 0) continue;
                const Vec3 from = drive[k - 1];
                const int steps = static_cast<int>(Flat(from, at) / 0.5f) + 1;
                for (int s = 0; s <= steps; ++s) {
                    const Vec3 q = from + (at - from) * (static_cast<float>(s) / steps);
                    const std::string wall = Blocked(Vec3(q.x, 0.0f, q.z), moreSolids);
                    ASSERT_EQ(wall, "") << "between course points " << k - 1 << " and " << k << " at " << q.x
                                        << " " << q.z;
                }
            }
            for (const Vec3& prop : p.props) {
                EXPECT_EQ(Blocked(Vec3(prop.x, 0.0f, prop.z), moreSolids), "") << "a prop at " << prop.x << " " << prop.z;
                EXPECT_EQ(Locked(prop, moreLocked), "") << "a prop at " << prop.x << " " << prop.z;
            }
            // Apart: a car in one trigger is in no other one, and far from the map's other triggers.
            for (size_t m = n + 1; m < placements.size(); ++m) {
                EXPECT_GE(Flat(p.trigger, placements[m].trigger), 20.0f) << placements[m].name;
            }
            for (const Vec3& camera : cameras) EXPECT_GE(Flat(p.trigger, camera), 15.0f) << "a speed camera";
            for (const Other& other : others_) EXPECT_GE(Flat(p.trigger, other.at), 15.0f) << other.name;
        }
    }
}
