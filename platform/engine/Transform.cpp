/*
 * Holds the transform tree and works out world poses lazily from local values. A setter for a
 * world value converts it into the parent's space and goes through the local setter, which ends in
 * MarkDirty; that stamps the transform and marks its subtree stale. The next world query runs
 * UpdateWorld, which first brings the parents up to date. Paths are cached in the same lazy way,
 * but against global counters of renames and moves instead of the dirty flag.
 */
#include "platform/engine/Transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"

namespace engine {

namespace {
// Changes whenever a path may have: an object renamed, or a transform with a path or children moved.
uint64_t gMoves = 0;
// The added 1 keeps the stamp above 0, the value that means no path was built: 3 renames and 2
// moves give 6.
uint64_t PathStamp() {
    return Object::Renames() + gMoves + 1;
}
// Counts every change of any transform's local values or parent; a transform keeps the count of its
// own last change.
uint64_t gMoveStamp = 0;
}  // namespace

Transform::~Transform() = default;

void Transform::MarkDirty() {
    // Every transform below moves with this one. They all see it in Version(), which takes the newest
    // stamp up the parent chain: a reader that noted a version sees the change however many moves came
    // in between. A dirty transform's whole subtree is dirty already (a world pose is only computed
    // after its parent's), so the dirty walk stops there.
    moved_ = ++gMoveStamp;
    if (dirty_) return;
    dirty_ = true;
    for (Transform* c : children_) {
        if (!c->dirty_) c->MarkDirty();
    }
}

// With an own stamp of 4 and a parent stamped 9 the version is 9. Moving under a parent with a
// lower stamp can't bring back an old version, because SetParent gives this transform a fresh,
// highest stamp.
uint64_t Transform::Version() const {
    uint64_t v = moved_;
    for (const Transform* p = parent_; p; p = p->parent_) v = std::max(v, p->moved_);
    return v;
}

void Transform::UpdateWorld() const {
    if (!dirty_) return;
    // Translation * rotation * scale, built at once: the same numbers as multiplying the three.
    const glm::mat3 r = glm::mat3_cast(localRotation_);
    const Mat4 local(Vec4(r[0] * localScale_.x, 0.0f), Vec4(r[1] * localScale_.y, 0.0f),
                     Vec4(r[2] * localScale_.z, 0.0f), Vec4(localPosition_, 1.0f));
    if (parent_) {
        // The parent query recurses up the chain and cleans each ancestor first. MarkDirty relies
        // on this: a clean transform never sits below a dirty one, so it may stop at a dirty
        // transform.
        world_ = parent_->LocalToWorldMatrix() * local;
        // Built from rotations alone, so scale and the shear it can cause in world_ don't leak in.
        // Normalizing stops rounding errors from growing down a deep chain.
        worldRotation_ = glm::normalize(parent_->GetRotation() * localRotation_);
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
    }
    dirty_ = false;
    // The inverse's memory is kept for reuse; WorldInverse fills it again on the next request.
    inverseValid_ = false;
}

const Mat4& Transform::WorldInverse() const {
    UpdateWorld();
    if (!inverseValid_) {
        if (!inverse_) inverse_ = std::make_unique<Mat4>();
        *inverse_ = glm::inverse(world_);
        inverseValid_ = true;
    }
    return *inverse_;
}

const Mat4& Transform::LocalToWorldMatrix() const {
    UpdateWorld();
    return world_;
}

Mat4 Transform::WorldToLocalMatrix() const { return WorldInverse(); }

Vec3 Transform::GetPosition() const {
    const Mat4& m = LocalToWorldMatrix();
    return Vec3(m[3]);
}

void Transform::SetPosition(Vec3 position) {
    // Under an unrotated, unscaled parent at (10, 0, 0), world position (12, 0, 0) becomes local
    // (2, 0, 0).
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(position) : position);
}

void Transform::SetLocalPosition(Vec3 position) {
    localPosition_ = position;
    MarkDirty();
}

Quat Transform::GetRotation() const {
    UpdateWorld();
    return worldRotation_;
}

void Transform::SetRotation(Quat rotation) {
    // World rotation is parent * local, so the local one is the parent's inverse times the world
    // rotation, in that order.
    SetLocalRotation(parent_ ? glm::inverse(parent_->GetRotation()) * rotation : rotation);
}

void Transform::SetLocalRotation(Quat rotation) {
    localRotation_ = glm::normalize(rotation);
    MarkDirty();
}

void Transform::SetLocalScale(Vec3 scale) {
    localScale_ = scale;
    MarkDirty();
}

// Multiplies the local scales axis by axis, ignoring rotation: 3 under a parent of 2 gives 6.
// Where a rotated child sits under a non-uniform scale, this is an approximation, as the true
// result may hold shear.
Vec3 Transform::GetLossyScale() const {
    Vec3 s = localScale_;
    for (const Transform* p = parent_; p; p = p->parent_) s *= p->localScale_;
    return s;
}

Vec3 Transform::GetEulerAngles() const { return QuatOps::EulerAngles(GetRotation()); }
void Transform::SetEulerAngles(Vec3 degrees) { SetRotation(QuatOps::Euler(degrees)); }
Vec3 Transform::GetLocalEulerAngles() const { return QuatOps::EulerAngles(localRotation_); }
float Transform::GetLocalEulerAngleX() const { return QuatOps::EulerAngleX(localRotation_); }
void Transform::SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(QuatOps::Euler(degrees)); }

void Transform::SetPositionAndRotation(Vec3 position, Quat rotation) {
    SetPosition(position);
    SetRotation(rotation);
}

void Transform::SetLocalPositionAndRotation(Vec3 position, Quat rotation) {
    // Set directly because SetLocalRotation marks the transform dirty for both changes, with one
    // stamp.
    localPosition_ = position;
    SetLocalRotation(rotation);
}

Vec3 Transform::Forward() const { return GetRotation() * kVecForward; }
Vec3 Transform::Right() const { return GetRotation() * kVecRight; }
Vec3 Transform::Up() const { return GetRotation() * kVecUp; }
void Transform::SetForward(Vec3 forward) { SetRotation(QuatOps::LookRotation(forward, kVecUp)); }

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // IsChildOf is true for the transform itself too, so this also refuses making it its own
    // parent. A cycle would make the loops up the parent chain endless.
    if (parent && parent->IsChildOf(this)) {
        Log::Error("Transform: cannot parent \"" + Path() + "\" under its own child \"" + parent->Path() + "\"");
        return;
    }
    // Building a descendant's path also builds this one's, so a transform with neither a cached
    // path nor children appears in no cached path, and the other paths can stay valid.
    if (pathStamp_ != 0 || !children_.empty()) ++gMoves;
    // The active state and the world pose depend on the old parent, so they must be read before
    // the links change.
    const bool wasActive = owner_ ? owner_->ActiveInHierarchy() : true;
    const Vec3 worldPos = GetPosition();
    const Quat worldRot = GetRotation();
    const Vec3 worldScale = GetLossyScale();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        // parent_ is the new parent from here on; the saved world pose is expressed in its space.
        localPosition_ = parent_ ? parent_->InverseTransformPoint(worldPos) : worldPos;
        localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->GetRotation()) * worldRot) : worldRot;
        if (parent_) {
            const Vec3 ps = parent_->GetLossyScale();
            // A world scale of 6 under a parent scale of 2 becomes 3. An axis the parent scales to
            // 0 gets 0 instead of a division by zero.
            localScale_ = Vec3(ps.x != 0.0f ? worldScale.x / ps.x : 0.0f, ps.y != 0.0f ? worldScale.y / ps.y : 0.0f,
                               ps.z != 0.0f ? worldScale.z / ps.z : 0.0f);
        } else {
            localScale_ = worldScale;
        }
    }
    // Needed even when the local values stay, since the same values under another parent give
    // another world pose.
    MarkDirty();
    // Told last, so the owner sees the finished links and can compare with the state before the
    // move.
    if (owner_) owner_->OnParentChanged(wasActive);
}

Transform* Transform::Root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= ChildCount()) {
        Log::Error("Transform: child index " + std::to_string(index) + " out of range for \"" + Path() + "\" with " +
                   std::to_string(ChildCount()) + " children");
        return nullptr;
    }
    return children_[static_cast<size_t>(index)];
}

// Takes one name per round: "Body/Wheel" looks for Body among the children, then for Wheel among
// Body's children. The first child with a matching name is taken and there is no going back, so a
// second Body holding the Wheel isn't tried. A missing name ends the search with nullptr.
Transform* Transform::Find(const std::string& path) const {
    const Transform* current = this;
    size_t start = 0;
    while (current && start <= path.size()) {
        const size_t slash = path.find('/', start);
        const std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const Transform* next = nullptr;
        for (const Transform* c : current->children_) {
            if (c->owner_ && c->owner_->GetName() == name) {
                next = c;
                break;
            }
        }
        current = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Transform*>(current == this ? nullptr : current);
}

bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == other) return true;
    }
    return false;
}

int Transform::GetSiblingIndex() const {
    // A root has no sibling list here, so its owner supplies the index.
    if (!parent_) return owner_ ? owner_->RootIndex() : 0;
    const auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    // Clamped after the removal: of 4 siblings 3 remain, so 0 to 3 are valid and 3 puts this one
    // last.
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    // The count is one more than the last valid index; SetSiblingIndex clamps it.
    if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

void Transform::DetachChildren() {
    // SetParent erases each child from children_, so the loop needs a copy.
    const std::vector<Transform*> copy = children_;
    for (Transform* c : copy) c->SetParent(nullptr, true);
}

// One rename or relevant move anywhere makes all cached paths stale, but each is rebuilt only when
// asked for, along with its ancestors' paths. The reference points at the cache, whose text
// changes with a later rebuild.
const std::string& Transform::Path() const {
    static const std::string kNoName;
    const uint64_t stamp = PathStamp();
    if (pathStamp_ == stamp) return path_;
    const std::string& name = owner_ ? owner_->GetName() : kNoName;
    if (parent_) {
        path_ = parent_->Path();
        path_ += '/';
        path_ += name;
    } else {
        path_ = name;
    }
    pathStamp_ = stamp;
    return path_;
}

// The fourth component decides whether translation counts: 1 for points, 0 for vectors. With
// position (5, 0, 0), scale 2 and no rotation, (1, 0, 0) becomes (7, 0, 0) as a point and (2, 0,
// 0) as a vector.
Vec3 Transform::TransformPoint(Vec3 point) const { return Vec3(LocalToWorldMatrix() * Vec4(point, 1.0f)); }
Vec3 Transform::InverseTransformPoint(Vec3 point) const {
    return Vec3(WorldInverse() * Vec4(point, 1.0f));
}
Vec3 Transform::TransformDirection(Vec3 direction) const { return GetRotation() * direction; }
Vec3 Transform::InverseTransformDirection(Vec3 direction) const { return glm::inverse(GetRotation()) * direction; }
Vec3 Transform::TransformVector(Vec3 vector) const { return Vec3(LocalToWorldMatrix() * Vec4(vector, 0.0f)); }
Vec3 Transform::InverseTransformVector(Vec3 vector) const {
    return Vec3(WorldInverse() * Vec4(vector, 0.0f));
}

void Transform::LookAt(Vec3 worldTarget, Vec3 worldUp) {
    const Vec3 dir = worldTarget - GetPosition();
    // Closer than about a millionth of a unit there is no usable direction, so the rotation stays
    // as it is.
    if (glm::dot(dir, dir) < 1e-12f) return;
    SetRotation(QuatOps::LookRotation(dir, worldUp));
}

void Transform::Rotate(Vec3 eulerDegrees, Space relativeTo) {
    const Quat q = QuatOps::Euler(eulerDegrees);
    // Multiplying on the right turns about the transform's own axes, on the left about the
    // world's.
    if (relativeTo == Space::Self) SetLocalRotation(localRotation_ * q);
    else SetRotation(q * GetRotation());
}

void Transform::Rotate(Vec3 axis, float degrees, Space relativeTo) {
    const Quat q = QuatOps::AngleAxis(degrees, axis);
    if (relativeTo == Space::Self) SetLocalRotation(localRotation_ * q);
    else SetRotation(q * GetRotation());
}

void Transform::RotateAround(Vec3 point, Vec3 axis, float degrees) {
    const Quat q = QuatOps::AngleAxis(degrees, axis);
    // Turns the offset from the point: half a turn about the y axis through the origin takes (2,
    // 0, 0) to (-2, 0, 0). The rotation below gets the same turn, so the object keeps facing the
    // point the same way.
    SetPosition(point + q * (GetPosition() - point));
    SetRotation(q * GetRotation());
}

void Transform::Translate(Vec3 translation, Space relativeTo) {
    // TransformDirection leaves scale out, so a translation of length 1 moves 1 world unit at any
    // scale.
    if (relativeTo == Space::Self) SetPosition(GetPosition() + TransformDirection(translation));
    else SetPosition(GetPosition() + translation);
}

}  // namespace engine
