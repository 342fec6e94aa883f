#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/render/Mesh.h"

namespace engine {
class Rigidbody;
class SceneObject;
class Transform;
}  // namespace engine

// Something on the track an AI car steers around (or, for the capture-the-flag flag, onto): a scene
// object tagged "obstacle" or "flag". On its first frame it measures its colliders and puts a "Center"
// child at their middle; a moving obstacle then follows its rigid body's velocity each physics step.
class ZUVOObstacle : public engine::Component {
    KESTREL_COMPONENT(ZUVOObstacle, engine::Component)

public:
    engine::Ref<engine::SceneObject> _center;
    engine::Ref<engine::Transform> _myTransform;
    engine::Vec3 _speed{0.0f};  // m/s in the obstacle's own axes
    engine::Ref<engine::Rigidbody> body;
    float _carDepth = 0.0f, _carWidth = 0.0f;  // m, the collider bounds along z and x
    bool isStatic = false;
    bool hitObject = false;  // the AI drives onto it instead of around it
    int obstacleIndex = 0;

    engine::Transform* MyTransform() const { return _myTransform.Get(); }
    engine::Vec3 Speed() const { return _speed; }
    // The centre of the colliders; the obstacle's own transform until it has been measured.
    engine::Transform* Center() const;
    float CarDepth() const { return _carDepth; }
    float CarWidth() const { return _carWidth; }

    ~ZUVOObstacle() override;
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    // Every obstacle that has woken in a scene and is not yet gone, in the order they woke: what the
    // cars' obstacle sensors look for (most tracks have none).
    static const std::vector<ZUVOObstacle*>& Awakened();
    // The bounds of the non-trigger colliders on the object and below it, in the object's own axes.
    engine::Bounds GetSize();
    // Measures the obstacle and creates its "Center" object.
    engine::Bounds GetObstacleSize();

private:
    bool listed_ = false;
};

// The avoidance's view of one obstacle in one physics step, relative to the car.
struct ZUVOobstaclesInRange {
    int obstacleIndex = 0;
    int obstacleToLeftIndex = 0, obstacleToRightIndex = 0;  // outer members of the nearest group
    bool freeSpaceOnRight = false, freeSpaceOnLeft = false;
    float distanceWeight = 0.0f;  // m, signed straight distance (negative behind)
    float sideWeight = 0.0f;      // m, lateral position in the car's frame
    engine::Ref<ZUVOObstacle> vars;
    int waypointIndex = 0;             // racing-line point level with the obstacle
    float width = 0.0f, depth = 0.0f;  // m, as seen from the car
    bool inFront = false, inLeft = false, inRight = false, coll = false;
    engine::Vec3 obstacleDistance{0.0f};  // the obstacle's centre in the car centre's frame
    engine::Bounds bounds;
    float rightMostObstacleDinstance = 0.0f, leftMostObstacleDinstance = 0.0f;
};
