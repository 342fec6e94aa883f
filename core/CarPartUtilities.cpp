/*
 * Implements small asset components that act once on their own object: one spawns an exhaust
 * particle, two rewrite layers or shadow flags across a subtree, and one only holds references.
 * The two editors share a timing scheme in which their flags choose between Awake, Start and an
 * explicit call.
 */
#include "core/CarPartUtilities.h"

#include <functional>

#include "core/TheManager.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/render/MeshRenderer.h"

KESTREL_REGISTER(ExhaustParticleSpawner) {
    KESTREL_FIELDS(ExhaustParticleSpawner, exhaustParticle);
    KESTREL_METHODS(ExhaustParticleSpawner, SpawnParticle);
}

void ExhaustParticleSpawner::SpawnParticle() {
    const std::string& scene = engine::SceneManager::ActiveSceneName();
    if (scene == "TuningShop" || scene == "CarShop" || scene == "MainGarage") return;
    if (!exhaustParticle) return;
    engine::Transform* chassis = TheManager::PlayerCarChassis();
    // The particle starts at this object's position and rotation but is parented to the chassis,
    // so it moves with the car.
    engine::Instantiate(*exhaustParticle, transform()->GetPosition(), transform()->GetRotation(), chassis);
}

namespace {
// Visits an object before its children, depth first; root must not be null.
void ForTree(engine::SceneObject* root, const std::function<void(engine::SceneObject*)>& visit) {
    visit(root);
    for (engine::Transform* child : root->transform().Children()) ForTree(child->gameObject(), visit);
}
}  // namespace

KESTREL_REGISTER(LayerEditor) {
    KESTREL_FIELDS(LayerEditor, layerNo, useStart, callManually);
    KESTREL_METHODS(LayerEditor, EditLayers);
}

void LayerEditor::Awake() {
    // Exactly one route applies: both flags false edits here, useStart alone waits for Start, and
    // callManually rules out both, whatever useStart says.
    if (!callManually && !useStart) EditLayers();
}

void LayerEditor::Start() {
    if (useStart && !callManually) EditLayers();
}

void LayerEditor::EditLayers() {
    ForTree(gameObject(), [this](engine::SceneObject* o) { o->layer = layerNo; });
}

KESTREL_REGISTER(MeshShadowEditor) {
    KESTREL_FIELDS(MeshShadowEditor, editCastingShadows, castShadows, editReceivingShadows, receiveShadows,
                   useStart, callManually, i);
    KESTREL_METHODS(MeshShadowEditor, EditRenderers);
}

void MeshShadowEditor::Awake() {
    if (!callManually && !useStart) EditRenderers();
}

void MeshShadowEditor::Start() {
    if (useStart && !callManually) EditRenderers();
}

void MeshShadowEditor::EditRenderers() {
    const std::vector<engine::MeshRenderer*> renderers =
        gameObject()->GetComponentsInChildren<engine::MeshRenderer>(true);
    // The index is the registered member i, so after a run it holds the number of renderers
    // visited.
    for (i = 0; i < static_cast<int>(renderers.size()); ++i) {
        engine::MeshRenderer* r = renderers[static_cast<size_t>(i)];
        // The edit flags decide whether a value is written at all; with editCastingShadows false,
        // each renderer keeps its own setting and castShadows is ignored.
        if (editCastingShadows) r->castShadows = castShadows;
        if (editReceivingShadows) r->receiveShadows = receiveShadows;
    }
}

KESTREL_REGISTER(SpeedometerKeeper) {
    KESTREL_FIELDS(SpeedometerKeeper, speedArrow, rpmArrow);
}
