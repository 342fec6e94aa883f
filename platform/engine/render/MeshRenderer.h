#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Mesh.h"

namespace engine {

// Holds the mesh a MeshRenderer draws: a mesh asset ("mesh") or a built-in primitive ("primitive":
// "box", "sphere", "cylinder", "plane", "quad", "wheel").
class MeshFilter : public Component {
    KESTREL_COMPONENT(MeshFilter, Component)
public:
    std::shared_ptr<Mesh> sharedMesh;
    std::string primitive;

    // The mesh drawn: sharedMesh, else the primitive; null when neither.
    std::shared_ptr<Mesh> GetSharedMesh() const;
    void SetSharedMesh(std::shared_ptr<Mesh> mesh) { sharedMesh = std::move(mesh); }
    // This filter's own copy of its mesh (made on first call), for editing at run time.
    std::shared_ptr<Mesh> GetMesh();
    void Awake() override;

private:
    bool ownsCopy_ = false;
};

enum class ShadowCastingMode { Off, On, TwoSided, ShadowsOnly };

// Draws the MeshFilter's mesh on the same object: sub-mesh i with material i. Sub-meshes beyond the
// materials are not drawn; a renderer without materials draws with the default white lit material.
class MeshRenderer : public Component {
    KESTREL_COMPONENT(MeshRenderer, Component)
public:
    // Shared materials: recolouring one recolours every renderer using it.
    std::vector<std::shared_ptr<Material>> sharedMaterials;
    bool castShadows = true;
    bool receiveShadows = true;

    std::shared_ptr<Material> GetSharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> m);
    // This renderer's own copy of material 0 (made from the shared one on first call and put in its place).
    std::shared_ptr<Material> GetMaterial();
    void SetMaterial(std::shared_ptr<Material> m) { SetSharedMaterial(std::move(m)); }
    // This renderer's own copies of every material.
    std::vector<std::shared_ptr<Material>> GetMaterials();
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
    // World-space box of the mesh; empty at the object's position without a mesh.
    Bounds WorldBounds() const;
    bool IsVisible() const { return visible_; }
    // Renderer side: seen by a camera in the last frame.
    void SetVisible(bool v) { visible_ = v; }

private:
    std::vector<bool> ownCopy_;
    bool visible_ = false;
};

}  // namespace engine
