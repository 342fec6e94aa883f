#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace engine {
class MeshRenderer;
class SceneObject;
}  // namespace engine

// Merges the visible meshes on its object and below it into one mesh per material. In car mode the
// merged source objects are destroyed and the merged objects go to the parts layer.
class ChildMeshMerger : public engine::Component {
    KESTREL_COMPONENT(ChildMeshMerger, engine::Component)

public:
    bool generateTriangleStrips = true;  // handed to the mesh builder
    std::vector<engine::Ref<engine::SceneObject>>
        currentMeshes;  // the "Combined mesh" objects of the last merge
    std::vector<engine::Ref<engine::MeshRenderer>> allRenderers;  // the source renderers of the last merge
    bool combineAtStart = true;
    bool removeColliders = false;  // remove the collider of every merged source object
    bool carCombinedMesh = false;  // car mode

    void Start() override;
    // One merged mesh per material of the active, enabled renderers below this object. Every merged mesh
    // is built before any source is destroyed; empty material slots are skipped.
    void Combine();
    // Destroys the merged objects, enables the source renderers that are left and removes this object's
    // own mesh filter and renderer.
    void DisableCombine();

    static constexpr int kCarLayer = 9;
};
