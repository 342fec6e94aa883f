/*
 * Puts colliders into the physics world and takes them out as their component is enabled, disabled
 * or destroyed, and describes their shapes through Describe(). Box, sphere and capsule colliders
 * copy their fields into a ShapeDesc by value. A mesh collider hands out pointers to arrays it
 * owns, with a revision count beside them. Those arrays are filled by SetMesh or, while it has not
 * been called, by FollowMesh, which copies a render mesh inside Describe() itself.
 */
#include "platform/engine/physics/Collider.h"

#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/engine/physics/PhysicsWorld.h"
#include "platform/engine/render/Mesh.h"
#include "platform/engine/render/MeshRenderer.h"

namespace engine {

KESTREL_REGISTER(Collider) {
    KESTREL_FIELDS(Collider, isTrigger, sharedMaterial);
}

KESTREL_REGISTER(BoxCollider) {
    KESTREL_FIELDS(BoxCollider, center, size);
}

KESTREL_REGISTER(SphereCollider) {
    KESTREL_FIELDS(SphereCollider, center, radius);
}

KESTREL_REGISTER(CapsuleCollider) {
    KESTREL_FIELDS(CapsuleCollider, center, radius, height, direction);
}

KESTREL_REGISTER(MeshCollider) {
    KESTREL_FIELDS(MeshCollider, convex);
}

Collider::Collider() : state_(std::make_unique<detail::ColliderState>()) {}

Collider::~Collider() {
    if (state_->registered) PhysicsWorld::Get().RemoveCollider(this);
}

void Collider::OnEnable() {
    if (gameObject() && !gameObject()->IsTemplate()) PhysicsWorld::Get().AddCollider(this);
}

void Collider::OnDisable() {
    PhysicsWorld::Get().RemoveCollider(this);
}

Rigidbody* Collider::attachedRigidbody() const {
    if (state_->registered) {
        // state_->body is read only after Prepare(). An unregistered collider has no body given by
        // the world, so it searches its object and parents instead.
        PhysicsWorld::Get().Prepare();
        return state_->body;
    }
    return GetComponentInParent<Rigidbody>();
}

ShapeDesc BoxCollider::Describe() const {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Box;
    d.center = center;
    d.size = size;
    return d;
}

ShapeDesc SphereCollider::Describe() const {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Sphere;
    d.center = center;
    d.radius = radius;
    return d;
}

ShapeDesc CapsuleCollider::Describe() const {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Capsule;
    d.center = center;
    d.radius = radius;
    d.height = height;
    d.direction = direction;
    return d;
}

void MeshCollider::SetMesh(std::vector<Vec3> vertices, std::vector<uint32_t> triangles) {
    for (uint32_t i : triangles) {
        if (i >= vertices.size()) {
            Log::Error("MeshCollider on \"" + (transform() ? transform()->Path() : std::string("?")) +
                       "\": triangle index " + std::to_string(i) + " is past the " +
                       std::to_string(vertices.size()) + " vertices; the collider has no mesh");
            vertices.clear();
            triangles.clear();
            // Must leave at once: the loop walks triangles, and clear() has invalidated its
            // iterators.
            break;
        }
    }
    vertices_ = std::move(vertices);
    triangles_ = std::move(triangles);
    // Set for a rejected mesh too, so Describe() then gives empty arrays and does not fall back to
    // sharedMesh or the MeshFilter.
    explicitMesh_ = true;
    ++revision_;
}

void MeshCollider::FollowMesh() const {
    std::shared_ptr<Mesh> mesh = sharedMesh;
    if (!mesh) {
        if (const MeshFilter* filter = GetComponent<MeshFilter>()) mesh = filter->GetSharedMesh();
    }
    const uint64_t revision = mesh ? mesh->Revision() : 0;
    // followedRevision_ starts as all ones, so even a first call without a mesh (null, revision 0)
    // gets past this test once.
    if (mesh.get() == followed_ && revision == followedRevision_) return;
    followed_ = mesh.get();
    followedRevision_ = revision;
    // Counts a lost or rejected mesh as a change too. Describe() reports this count, not the
    // mesh's own revision, since two meshes may have equal revisions.
    ++meshCopies_;
    meshVertices_.clear();
    meshTriangles_.clear();
    if (!mesh) return;
    std::vector<uint32_t> tris = mesh->AllTriangles();
    for (uint32_t i : tris) {
        if (i >= mesh->vertices.size()) {
            Log::Error("MeshCollider on \"" + (transform() ? transform()->Path() : std::string("?")) +
                       "\": mesh \"" + mesh->name +
                       "\" has a triangle index past its vertices; the collider has no mesh");
            // followed_ is already updated, so a bad mesh is logged once per revision, not on each
            // Describe().
            return;
        }
    }
    meshVertices_ = mesh->vertices;
    meshTriangles_ = std::move(tris);
}

ShapeDesc MeshCollider::Describe() const {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Mesh;
    d.convex = convex;
    if (explicitMesh_) {
        d.vertices = &vertices_;
        d.triangles = &triangles_;
        d.meshRevision = revision_;
    } else {
        FollowMesh();
        d.vertices = &meshVertices_;
        d.triangles = &meshTriangles_;
        d.meshRevision = meshCopies_;
    }
    return d;
}

}  // namespace engine
