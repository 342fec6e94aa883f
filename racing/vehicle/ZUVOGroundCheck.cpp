/*
 * Counts the ground colliders inside the trigger and reports to the root object's simple physics:
 * entering sets contact and material, staying refreshes the material, and leaving the last
 * collider clears contact.
 */
#include "racing/vehicle/ZUVOGroundCheck.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/physics/Collider.h"
#include "racing/vehicle/ZUVOSimplePhysics.h"

using namespace engine;

KESTREL_REGISTER(ZUVOGroundCheck) {
    KESTREL_FIELDS(ZUVOGroundCheck, groundLayers, simplePhysics);
}

namespace {
bool InMask(int mask, int layer) {
    // Masking the layer to 0..31 keeps the shift within range; layer 3 tests bit value 8.
    return (mask & (1 << (layer & 31))) != 0;
}
}  // namespace

void ZUVOGroundCheck::Start() {
    simplePhysics =
        Ref<ZUVOSimplePhysics>(transform()->Root()->gameObject()->GetComponent<ZUVOSimplePhysics>());
}

void ZUVOGroundCheck::OnTriggerEnter(Collider* other) {
    ZUVOSimplePhysics* sp = simplePhysics.Get();
    if (!sp || !other || !InMask(groundLayers, other->gameObject()->layer)) return;
    sp->onGround = true;
    sp->contactMaterial = other->sharedMaterial;
    que.push(0);
}

void ZUVOGroundCheck::OnTriggerStay(Collider* other) {
    ZUVOSimplePhysics* sp = simplePhysics.Get();
    if (sp && other && sp->contactMaterial != other->sharedMaterial)
        sp->contactMaterial = other->sharedMaterial;
}

void ZUVOGroundCheck::OnTriggerExit(Collider* other) {
    ZUVOSimplePhysics* sp = simplePhysics.Get();
    if (!sp || !other || !InMask(groundLayers, other->gameObject()->layer)) return;
    // Popping an empty std::queue is undefined, hence the guard. With two colliders touched, the
    // first exit leaves one entry and onGround stays set.
    if (!que.empty()) que.pop();
    if (que.empty()) sp->onGround = false;
}
