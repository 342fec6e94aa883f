#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/physics/PhysicMaterial.h"

namespace engine {

class Mesh;
class Rigidbody;
namespace detail {
struct ColliderState;
}

// What a collider's shape is, in the collider's own space before scale.
struct ShapeDesc {
    enum class Kind { Box, Sphere, Capsule, Mesh };
    Kind kind = Kind::Box;
    Vec3 center{0.0f};
    Vec3 size{1.0f};                              // box
    float radius = 0.5f;                          // sphere, capsule
    float height = 2.0f;                          // capsule, end to end
    int direction = 1;                            // capsule axis: 0 x, 1 y, 2 z
    bool convex = false;                          // mesh
    const std::vector<Vec3>* vertices = nullptr;  // mesh
    const std::vector<uint32_t>* triangles = nullptr;
    uint64_t meshRevision = 0;
};

// Base of the colliders. A collider joins the body of the nearest Rigidbody on its object or above it;
// without one it is static. Triggers report overlaps and never push. Changes to the fields, the object's
// layer and its scale are taken at the next physics step.
class Collider : public Component {
    KESTREL_COMPONENT(Collider, Component)
public:
    Collider();
    ~Collider() override;

    bool isTrigger = false;
    std::shared_ptr<PhysicMaterial> sharedMaterial;  // none: PhysicMaterial::Default()

    Rigidbody* attachedRigidbody() const;
    const PhysicMaterial& Material() const {
        return sharedMaterial ? *sharedMaterial : PhysicMaterial::Default();
    }
    virtual ShapeDesc Describe() const = 0;

    void OnEnable() override;
    void OnDisable() override;

    // Engine side.
    detail::ColliderState& State() const { return *state_; }

private:
    std::unique_ptr<detail::ColliderState> state_;
};

class BoxCollider : public Collider {
    KESTREL_COMPONENT(BoxCollider, Collider)
public:
    Vec3 center{0.0f};  // m, in the object's space
    Vec3 size{1.0f};    // m
    ShapeDesc Describe() const override;
};

class SphereCollider : public Collider {
    KESTREL_COMPONENT(SphereCollider, Collider)
public:
    Vec3 center{0.0f};
    float radius = 0.5f;  // m
    ShapeDesc Describe() const override;
};

class CapsuleCollider : public Collider {
    KESTREL_COMPONENT(CapsuleCollider, Collider)
public:
    Vec3 center{0.0f};
    float radius = 0.5f;  // m
    float height = 2.0f;  // m, end to end
    int direction = 1;    // axis: 0 x, 1 y, 2 z
    ShapeDesc Describe() const override;
};

// A triangle mesh: the one given by SetMesh, else sharedMesh, else the mesh of the object's MeshFilter.
// Static meshes collide as they are; on a moving body the mesh collides as its convex hull (convex
// should then be set).
class MeshCollider : public Collider {
    KESTREL_COMPONENT(MeshCollider, Collider)
public:
    bool convex = false;
    std::shared_ptr<Mesh> sharedMesh;
    // Vertices in the object's space and three indices per triangle; a bad index drops the mesh (logged).
    void SetMesh(std::vector<Vec3> vertices, std::vector<uint32_t> triangles);
    const std::vector<Vec3>& Vertices() const { return vertices_; }
    const std::vector<uint32_t>& Triangles() const { return triangles_; }
    ShapeDesc Describe() const override;

private:
    // Takes the render mesh's triangles when it (or its contents) changed.
    void FollowMesh() const;

    std::vector<Vec3> vertices_;
    std::vector<uint32_t> triangles_;
    uint64_t revision_ = 0;
    bool explicitMesh_ = false;
    mutable std::vector<Vec3> meshVertices_;
    mutable std::vector<uint32_t> meshTriangles_;
    mutable const Mesh* followed_ = nullptr;
    mutable uint64_t followedRevision_ = ~0ull;
    mutable uint64_t meshCopies_ = 0;
};

}  // namespace engine
