/*
 * Merges child meshes by material into meshes expressed in this object's space. Combine first
 * undoes the previous merge, then sorts the submeshes of the visible children into groups, builds
 * one mesh per group and finally retires the sources. DisableCombine relies on the two reference
 * lists that Combine fills, which tell it what to destroy and what to switch on again.
 */
#include "core/ChildMeshMerger.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "core/MeshMergeUtility.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Mesh.h"
#include "platform/engine/render/MeshRenderer.h"

using engine::Material;
using engine::MeshFilter;
using engine::MeshRenderer;
using engine::SceneObject;

KESTREL_REGISTER(ChildMeshMerger) {
    KESTREL_FIELDS(ChildMeshMerger, generateTriangleStrips, currentMeshes, allRenderers, combineAtStart,
                   removeColliders, carCombinedMesh);
    KESTREL_METHODS(ChildMeshMerger, Combine, DisableCombine);
}

void ChildMeshMerger::Start() {
    if (combineAtStart) Combine();
}

void ChildMeshMerger::Combine() {
    // Must come before the children are scanned: it switches the earlier sources back on, and the
    // scan below skips disabled renderers, so a repeated merge would otherwise lose them.
    DisableCombine();
    currentMeshes.clear();
    allRenderers.clear();

    SceneObject* self = gameObject();
    const std::vector<MeshFilter*> filters = self->GetComponentsInChildren<MeshFilter>();
    const engine::Mat4 worldToLocal = transform()->WorldToLocalMatrix();
    // Groups in the order their materials are first met.
    std::vector<std::pair<std::shared_ptr<Material>, std::vector<MeshMergeUtility::MeshInstance>>> groups;
    const MeshFilter* own = self->GetComponent<MeshFilter>();
    std::vector<SceneObject*> merged;

    for (MeshFilter* f : filters) {
        // This object's own filter is where a single-material merge puts its result, so it is not
        // a source.
        if (f == own) continue;
        SceneObject* source = f->gameObject();
        // Runs before the renderer test, so a child whose renderer is disabled loses its collider
        // too.
        if (removeColliders) {
            if (auto* collider = source->GetComponent<engine::Collider>()) SceneObject::Destroy(collider);
        }
        MeshRenderer* r = source->GetComponent<MeshRenderer>();
        const std::shared_ptr<engine::Mesh> m = f->GetSharedMesh();
        if (!r || !r->IsEnabled() || !m) continue;
        // Read from right to left: source space to world, then world to this object's space.
        const engine::Mat4 toCombiner = worldToLocal * f->transform()->LocalToWorldMatrix();
        for (size_t s = 0; s < r->sharedMaterials.size(); ++s) {
            const std::shared_ptr<Material>& material = r->sharedMaterials[s];
            if (!material) {
                engine::Log::Warning("ChildMeshMerger: " + source->transform().Path() +
                                     " has an empty material slot " + std::to_string(s) +
                                     "; that slot is left out of the merge");
                continue;
            }
            MeshMergeUtility::MeshInstance instance;
            instance.mesh = m;
            // Surplus material slots reuse the last submesh: with two submeshes and three
            // materials, slots 0, 1 and 2 take submeshes 0, 1 and 1. A count of zero gives index
            // 0.
            instance.subMeshIndex = std::min(static_cast<int>(s), std::max(0, m->SubMeshCount() - 1));
            instance.transform = toCombiner;
            // Materials are matched by pointer, so two separate materials with equal settings stay
            // in separate groups.
            auto group = std::find_if(groups.begin(), groups.end(),
                                      [&](const auto& g) { return g.first == material; });
            if (group == groups.end()) {
                groups.emplace_back(material, std::vector<MeshMergeUtility::MeshInstance>{});
                // emplace_back may move the vector's storage, which would leave the old iterator
                // invalid.
                group = groups.end() - 1;
            }
            group->second.push_back(std::move(instance));
        }
        // Both lists grow together, so index n names the same source in each; the final loop
        // depends on that.
        allRenderers.emplace_back(r);
        merged.push_back(source);
    }

    for (auto& [material, instances] : groups) {
        const std::shared_ptr<engine::Mesh> mesh =
            MeshMergeUtility::Combine(instances, generateTriangleStrips);
        // A single material needs no extra object and the mesh goes on this one; three materials
        // produce three child objects instead.
        if (groups.size() == 1) {
            MeshFilter* filter = self->GetComponent<MeshFilter>();
            if (!filter) filter = self->AddComponent<MeshFilter>();
            MeshRenderer* renderer = self->GetComponent<MeshRenderer>();
            if (!renderer) renderer = self->AddComponent<MeshRenderer>();
            filter->SetSharedMesh(mesh);
            renderer->SetSharedMaterials({material});
            renderer->SetEnabled(true);
        } else {
            SceneObject* combined = SceneObject::Create("Combined mesh");
            currentMeshes.emplace_back(combined);
            combined->transform().SetParent(&self->transform(), false);
            // The vertices are already in this object's space, so any other local pose would shift
            // the merged mesh.
            combined->transform().SetLocalPositionAndRotation(engine::kVecZero, engine::QuatOps::Identity());
            combined->transform().SetLocalScale(engine::kVecOne);
            combined->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
            combined->AddComponent<MeshRenderer>()->SetSharedMaterials({material});
            if (carCombinedMesh) combined->layer = kCarLayer;
        }
    }

    // Only now that every merged mesh exists do the sources go: in car mode with their objects, otherwise
    // by switching their renderers off (DisableCombine switches them on again).
    for (size_t n = 0; n < merged.size(); ++n) {
        if (carCombinedMesh) {
            SceneObject::Destroy(merged[n]);
        } else if (MeshRenderer* r = allRenderers[n].Get()) {
            r->SetEnabled(false);
        }
    }
}

void ChildMeshMerger::DisableCombine() {
    for (const engine::Ref<SceneObject>& m : currentMeshes) {
        if (SceneObject* o = m.Get()) SceneObject::Destroy(o);
    }
    currentMeshes.clear();
    for (const engine::Ref<MeshRenderer>& r : allRenderers) {
        // Sources destroyed in car mode yield null here and cannot be brought back; only a merge
        // outside car mode is reversible.
        if (MeshRenderer* renderer = r.Get()) renderer->SetEnabled(true);
    }
    allRenderers.clear();
    SceneObject* self = gameObject();
    if (auto* filter = self->GetComponent<MeshFilter>()) SceneObject::Destroy(filter);
    if (auto* renderer = self->GetComponent<MeshRenderer>()) SceneObject::Destroy(renderer);
}
