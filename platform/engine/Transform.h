#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace engine {

class SceneObject;

enum class Space { World, Self };

// Position, rotation and scale of a scene object, relative to its parent. World values are cached and
// recomputed when the object or one of its parents moves.
class Transform : public Object {
public:
    explicit Transform(SceneObject* owner) : owner_(owner) {}
    ~Transform() override;

    SceneObject* gameObject() const { return owner_; }

    Vec3 GetPosition() const;
    void SetPosition(Vec3 position);
    Vec3 GetLocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 position);
    Quat GetRotation() const;
    void SetRotation(Quat rotation);
    Quat GetLocalRotation() const { return localRotation_; }
    void SetLocalRotation(Quat rotation);
    Vec3 GetLocalScale() const { return localScale_; }
    void SetLocalScale(Vec3 scale);
    Vec3 GetLossyScale() const;
    Vec3 GetEulerAngles() const;  // each in [0, 360)
    void SetEulerAngles(Vec3 degrees);
    Vec3 GetLocalEulerAngles() const;
    float GetLocalEulerAngleX() const;  // GetLocalEulerAngles().x, cheaper
    void SetLocalEulerAngles(Vec3 degrees);
    void SetPositionAndRotation(Vec3 position, Quat rotation);
    void SetLocalPositionAndRotation(Vec3 position, Quat rotation);

    Vec3 Forward() const;
    Vec3 Right() const;
    Vec3 Up() const;
    void SetForward(Vec3 forward);

    // Keeps the world pose when worldPositionStays, else keeps the local values.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* Parent() const { return parent_; }
    Transform* Root();
    int ChildCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;  // nullptr (logged) when out of range
    const std::vector<Transform*>& Children() const { return children_; }
    // A child by name, or by a path of names separated by "/".
    Transform* Find(const std::string& path) const;
    bool IsChildOf(const Transform* other) const;  // true for itself too
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    void DetachChildren();
    // Names from the root down, separated by "/"; built again only after a rename or a move.
    const std::string& Path() const;

    Vec3 TransformPoint(Vec3 point) const;
    Vec3 InverseTransformPoint(Vec3 point) const;
    Vec3 TransformDirection(Vec3 direction) const;  // rotation only
    Vec3 InverseTransformDirection(Vec3 direction) const;
    Vec3 TransformVector(Vec3 vector) const;  // rotation and scale
    Vec3 InverseTransformVector(Vec3 vector) const;

    void LookAt(Vec3 worldTarget, Vec3 worldUp = kVecUp);
    void LookAt(const Transform& target, Vec3 worldUp = kVecUp) { LookAt(target.GetPosition(), worldUp); }
    void Rotate(Vec3 eulerDegrees, Space relativeTo = Space::Self);
    void Rotate(Vec3 axis, float degrees, Space relativeTo = Space::Self);
    void RotateAround(Vec3 point, Vec3 axis, float degrees);
    void Translate(Vec3 translation, Space relativeTo = Space::Self);

    const Mat4& LocalToWorldMatrix() const;
    Mat4 WorldToLocalMatrix() const;
    // Changes whenever the world pose of this transform may have changed (this transform or one of its
    // parents moved); never takes a value it had before.
    uint64_t Version() const;

private:
    void MarkDirty();
    void UpdateWorld() const;
    const Mat4& WorldInverse() const;

    SceneObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{0.0f};
    Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 localScale_{1.0f};
    mutable bool dirty_ = true;
    mutable Mat4 world_{1.0f};
    mutable Quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    // The inverse of world_, made on the first inverse query after a move (most transforms never get one).
    mutable std::unique_ptr<Mat4> inverse_;
    mutable bool inverseValid_ = false;
    uint64_t moved_ = 0;  // the move stamp of this transform's last own change
    mutable std::string path_;
    mutable uint64_t pathStamp_ = 0;  // the path's stamp (PathStamp() when it was built), 0: none
};

}  // namespace engine
