/*
 * Measures an obstacle once and then keeps its speed up to date for code that reads it. Awake
 * enters it in a shared list and the destructor takes it out, so the raw pointers in that list do
 * not outlive their objects. Start measures the colliders, looks for a rigid body on the object or
 * its ancestors, and switches the component off when there is none. With a body, FixedUpdate
 * refreshes the speed.
 */
#include "racing/ai/driver/ZUVOObstacle.h"

#include <algorithm>

#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Rigidbody.h"
#include "racing/vehicle/ColliderBounds.h"

using engine::Vec3;

KESTREL_REGISTER(ZUVOObstacle) {
    KESTREL_FIELDS(ZUVOObstacle, _center, _speed, body, _carDepth, _carWidth, isStatic, hitObject,
                   obstacleIndex);
    KESTREL_METHODS(ZUVOObstacle, CarDepth, CarWidth, Speed);
}

engine::Transform* ZUVOObstacle::Center() const {
    if (_center) return &_center->transform();
    return transform();
}

namespace {
std::vector<ZUVOObstacle*>& AwakeObstacles() {
    static std::vector<ZUVOObstacle*> list;
    return list;
}
}  // namespace

const std::vector<ZUVOObstacle*>& ZUVOObstacle::Awakened() { return AwakeObstacles(); }

void ZUVOObstacle::Awake() {
    // The flag keeps a second Awake from listing the object twice, and tells the destructor
    // whether there is an entry to remove.
    if (listed_) return;
    listed_ = true;
    AwakeObstacles().push_back(this);
}

ZUVOObstacle::~ZUVOObstacle() {
    if (!listed_) return;
    auto& list = AwakeObstacles();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void ZUVOObstacle::Start() {
    _myTransform = engine::Ref<engine::Transform>(transform());
    body = engine::Ref<engine::Rigidbody>(GetComponent<engine::Rigidbody>());
    GetObstacleSize();
    if (!body) {
        // A part of a moving object: the first ancestor with a body moves it (the root is not examined).
        const engine::Transform* root = transform()->Root();
        for (engine::Transform* p = transform()->Parent(); p && p != root; p = p->Parent()) {
            if (auto* rb = p->gameObject()->GetComponent<engine::Rigidbody>()) {
                body = engine::Ref<engine::Rigidbody>(rb);
                break;
            }
        }
    }
    // Without a body there is no velocity to follow, so the speed stays zero and the component is
    // disabled. An obstacle already marked static ends here too, even if it has a body.
    if (isStatic || !body) {
        isStatic = true;
        _speed = Vec3(0.0f);
        SetEnabled(false);
    }
}

void ZUVOObstacle::FixedUpdate() {
    engine::Rigidbody* rb = body.Get();
    if (!rb) {
        SetEnabled(false);
        return;
    }
    // World velocity turned into the obstacle's axes: one facing world +x and moving that way at
    // 10 m/s gets (0, 0, 10).
    _speed = transform()->InverseTransformDirection(rb->GetVelocity());
}

engine::Bounds ZUVOObstacle::GetSize() {
    engine::Transform& t = *transform();
    const engine::Quat rotation = t.GetRotation();
    const Vec3 position = t.GetPosition();
    // With the object at the origin and unrotated, world bounds line up with its own axes. The
    // saved pose must be put back before returning.
    t.SetPositionAndRotation(engine::kVecZero, engine::QuatOps::Identity());
    // The box starts as a point at the origin, so it includes the object's origin: a lone collider
    // from z = 1 to z = 3 gives a depth of 3.
    engine::Bounds box{Vec3(0.0f), Vec3(0.0f)};
    for (const engine::Collider* c : gameObject()->GetComponentsInChildren<engine::Collider>()) {
        if (!c->isTrigger) box.Encapsulate(engine::WorldBounds(*c));
    }
    t.SetPositionAndRotation(position, rotation);
    return box;
}

engine::Bounds ZUVOObstacle::GetObstacleSize() {
    const engine::Bounds box = GetSize();
    engine::Transform& t = *transform();
    const engine::Quat rotation = t.GetRotation();
    const Vec3 position = t.GetPosition();
    t.SetPositionAndRotation(engine::kVecZero, engine::QuatOps::Identity());
    if (!_center) {
        engine::SceneObject* c = engine::SceneObject::Create("Center");
        // Set while the object is at the origin, where the box centre in its own axes is also a
        // world position.
        c->transform().SetPosition(box.center);
        c->transform().SetParent(&t);
        _center = engine::Ref<engine::SceneObject>(c);
    }
    _carDepth = box.Size().z;
    _carWidth = box.Size().x;
    t.SetPositionAndRotation(position, rotation);
    return box;
}
