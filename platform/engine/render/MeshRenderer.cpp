/*
 * Resolves which mesh and materials an object is drawn with, and hands out private copies when
 * game code wants to edit them. GetMesh and GetMaterials put a clone in place of the shared
 * pointer and set a flag, so later calls return the same clone and other users of the asset stay
 * untouched. WorldBounds takes the mesh from the MeshFilter on the same object and moves its box
 * into world space.
 */
#include "platform/engine/render/MeshRenderer.h"

#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"

namespace engine {

KESTREL_REGISTER(MeshFilter) {
    t.Field("mesh", &MeshFilter::sharedMesh);
    KESTREL_FIELDS(MeshFilter, primitive);
}

KESTREL_REGISTER(MeshRenderer) {
    t.Field("materials", &MeshRenderer::sharedMaterials);
    KESTREL_FIELDS(MeshRenderer, castShadows, receiveShadows);
}

// Awake just reports a bad name; GetSharedMesh parses the name again when called and returns null
// for an unknown one.
void MeshFilter::Awake() {
    PrimitiveType type;
    if (!sharedMesh && !primitive.empty() && !Mesh::ParsePrimitive(primitive, type))
        Log::Error("MeshFilter on \"" + gameObject()->GetName() + "\": unknown primitive \"" + primitive +
                   "\"");
}

std::shared_ptr<Mesh> MeshFilter::GetSharedMesh() const {
    if (sharedMesh) return sharedMesh;
    PrimitiveType type;
    if (!primitive.empty() && Mesh::ParsePrimitive(primitive, type)) return Mesh::Primitive(type);
    return nullptr;
}

std::shared_ptr<Mesh> MeshFilter::GetMesh() {
    if (!ownsCopy_) {
        auto source = GetSharedMesh();
        auto copy = std::make_shared<Mesh>();
        // Without a source the copy stays an empty mesh, so the caller still gets a non-null
        // pointer to fill.
        if (source) {
            *copy = *source;  // the arrays and sub-meshes; a fresh GPU copy
            copy->name = source->name + " (Instance)";
            copy->MarkChanged();
        }
        sharedMesh = copy;
        ownsCopy_ = true;
    }
    return sharedMesh;
}

std::shared_ptr<Material> MeshRenderer::GetSharedMaterial() const {
    return sharedMaterials.empty() ? nullptr : sharedMaterials[0];
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    if (sharedMaterials.empty()) sharedMaterials.resize(1);
    sharedMaterials[0] = std::move(m);
    // Slot 0 holds a shared material again, so the next GetMaterial has to clone it.
    if (!ownCopy_.empty()) ownCopy_[0] = false;
}

void MeshRenderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    sharedMaterials = std::move(materials);
    ownCopy_.assign(sharedMaterials.size(), false);
}

std::shared_ptr<Material> MeshRenderer::GetMaterial() {
    if (sharedMaterials.empty()) sharedMaterials.push_back(std::make_shared<Material>());
    return GetMaterials()[0];
}

std::vector<std::shared_ptr<Material>> MeshRenderer::GetMaterials() {
    ownCopy_.resize(sharedMaterials.size(), false);
    for (size_t i = 0; i < sharedMaterials.size(); ++i) {
        // Null slots stay null, and slots already cloned are kept so that edits made to them
        // survive.
        if (ownCopy_[i] || !sharedMaterials[i]) continue;
        sharedMaterials[i] = std::make_shared<Material>(*sharedMaterials[i]);
        ownCopy_[i] = true;
    }
    return sharedMaterials;
}

Bounds MeshRenderer::WorldBounds() const {
    const MeshFilter* filter = GetComponent<MeshFilter>();
    const auto mesh = filter ? filter->GetSharedMesh() : nullptr;
    if (!mesh) return {transform()->GetPosition(), Vec3(0.0f)};
    return mesh->GetBounds().Transformed(transform()->LocalToWorldMatrix());
}

}  // namespace engine
