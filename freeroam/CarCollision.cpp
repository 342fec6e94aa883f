/*
 * Turns the player car's physics contacts into game actions. FixedUpdate derives the grounded
 * state from the wheels, the trigger callbacks choose an action by the trigger's tag, and
 * OnCollisionEnter marks hits in the air. Menu work goes through menuController, while boxes,
 * explosions and boosts act on the car body and the scene from here. The flags grounded, touched
 * and the menu's restartingCar link the callbacks: a landing clears the last two. Without a menu,
 * its calls are skipped, but used-up triggers are still destroyed.
 */
#include "freeroam/CarCollision.h"

#include "core/TheManager.h"
#include "freeroam/EventProperties.h"
#include "freeroam/MenuController.h"
#include "freeroam/TriggerData.h"
#include "platform/engine/AssetStore.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Collision.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/render/Particles.h"
#include "platform/vehicle/CarCamera.h"
#include "platform/vehicle/CarController.h"

using engine::SceneObject;
using engine::Vec3;

KESTREL_REGISTER(CarCollision) {
    KESTREL_FIELDS(CarCollision, grounded, firstTimeGrounded, touched, menuController, vpkController,
                   boosterObject, g, pointBoxRigidbody, antiBoxRigidbody);
}

// The car build hands every new player car here, so that free roam's contact handler is the one the
// game knows.
[[maybe_unused]] static const bool kContactsBound = [] {
    // The bool has no use of its own: initialising it runs this lambda during static
    // initialisation, which installs the callback without TheManager having to call anything here.
    TheManager::bindPlayerCarContacts = [](SceneObject* car) {
        TheManager::carCollision = engine::Ref<CarCollision>(car->GetComponent<CarCollision>());
    };
    return true;
}();

KESTREL_REGISTER(SpeedBooster) {
    KESTREL_FIELDS(SpeedBooster, carRigidbody);
}

namespace {

// Gives null when the controller is gone, so callers test a single pointer before applying a
// force.
engine::Rigidbody* BodyOf(const engine::Ref<vehicle::CarController>& controller) {
    vehicle::CarController* c = controller.Get();
    return c ? c->Rigid() : nullptr;
}

// The trigger's object and its component of type T (none when the trigger lacks one, which is logged:
// a tagged trigger without its data is a scene-data error).
template <class T>
T* TriggerData(SceneObject* trigger, const char* tag) {
    T* data = trigger->GetComponent<T>();
    // Logging does not stop the caller: null is still returned, and each use has to allow for it.
    if (!data) {
        engine::Log::Error("CarCollision: the \"" + std::string(tag) + "\" trigger \"" +
                           trigger->transform().Path() + "\" has no " + T::StaticType().name);
    }
    return data;
}

// Switches the child and not the trigger itself, which has to stay active to report the car
// leaving again.
void SetFirstChildActive(SceneObject* o, bool active) {
    if (o && o->transform().ChildCount() > 0) o->transform().GetChild(0)->gameObject()->SetActive(active);
}

}  // namespace

void CarCollision::Start() {
    // Read once, so TheManager must hold this car's controller before the component starts; until
    // there is one, FixedUpdate does nothing.
    vpkController = TheManager::vpk_controller;
}

// ---- Grounding --------------------------------------------------------------------------------------

void CarCollision::FixedUpdate() {
    const vehicle::CarController* car = vpkController.Get();
    if (!car) return;
    int down = 0;
    for (int w = 0; w < 4; ++w) down += car->IsWheelGrounded(w) ? 1 : 0;
    MenuController* menu = menuController.Get();
    vehicle::CarCamera* camera = TheManager::vpk_camera.Get();
    // Landing needs all four wheels, take-off none: one to three wheels change nothing.
    if (!grounded) {
        // A car in the air that touches down with two wheels still counts as airborne, and a
        // grounded car on two wheels still counts as grounded. This keeps bumps from registering
        // as jumps.
        if (down < 4) return;
        grounded = true;
        firstTimeGrounded = true;
        // Cleared on landing, so the next jump starts without the mark of a hit from this one.
        touched = false;
        // Also re-arms the restart zones, which ignore the car while restartingCar is set.
        if (menu) menu->resetingCar = menu->restartingCar = false;
        if (camera) camera->carGrounded = true;
        return;
    }
    if (down > 0) return;
    // Kept at the moment the last wheel leaves the ground, as the starting point of the jump.
    if (menu) menu->jumpedPoint = transform()->GetPosition();
    grounded = false;
    if (camera) camera->carGrounded = false;
    // Stops the spin the car had at take-off; its linear velocity is left alone.
    if (engine::Rigidbody* body = BodyOf(vpkController)) body->SetAngularVelocity(engine::kVecZero);
}

// ---- Triggers ---------------------------------------------------------------------------------------

void CarCollision::OnTriggerEnter(engine::Collider* other) {
    SceneObject* trigger = other ? other->gameObject() : nullptr;
    if (!trigger) return;
    MenuController* menu = menuController.Get();
    const std::string& tag = trigger->tag;

    if (tag == "eventInfoTrigger") {
        if (menu) {
            engine::Transform* parent = trigger->transform().Parent();
            // The event is described by the trigger's parent, so the parent is passed on, or null
            // for a trigger at the top of the scene.
            menu->EventInfo(parent ? parent->gameObject() : nullptr);
        }
    } else if (tag == "interactiveTrigger") {
        if (auto* data = TriggerData<InteractiveTrigger>(trigger, "interactiveTrigger"); data && menu) {
            // The method to run is named in the scene data and called by that name with no delay;
            // OnTriggerExit does the same with voidExitName.
            menu->Invoke(data->voidEnterName, 0.0f);
        }
    } else if (tag == "destructibleProp") {
        if (auto* prop = TriggerData<DestructibleProp>(trigger, "destructibleProp");
            prop && prop->objectToInstantiate) {
            engine::Transform& t = trigger->transform();
            // The broken version takes over position, rotation and scale, which must be read
            // before the trigger is destroyed below. A prop without a replacement simply
            // disappears.
            SceneObject* broken =
                engine::Instantiate(*prop->objectToInstantiate, t.GetPosition(), t.GetRotation());
            if (broken) broken->transform().SetLocalScale(t.GetLocalScale());
            g = broken;
        }
        SceneObject::Destroy(trigger);
    } else if (tag == "pointbox") {
        BoxHit(trigger, pointBoxRigidbody, "Misc/PointBoxRigidbody");
        if (menu) menu->StreetShowPointUp(200);
    } else if (tag == "antibox") {
        BoxHit(trigger, antiBoxRigidbody, "Misc/AntiBoxRigidbody");
        if (menu) menu->StreetShowPointDown(200);
    } else if (tag == "ShopTrigger") {
        if (menu) menu->ShopTrigger(trigger->GetName(), true);
    } else if (tag == "event") {
        if (menu) {
            menu->eventProperties = TriggerData<EventProperties>(trigger, "event");
            menu->ActivateEventTriggerParent();
        }
    } else if (tag == "speedCamera") {
        if (!menu) return;
        EventProperties* props = TriggerData<EventProperties>(trigger, "speedCamera");
        const SpeedCameraKeeper* keeper = TriggerData<SpeedCameraKeeper>(trigger, "speedCamera");
        if (!props || !keeper) return;
        // A challenge offered on its prompt stays the one offered: the camera is taken in passing.
        SceneObject* prompt = menu->eventTriggerParent.Get();
        // Remembers the offered challenge before eventProperties is overwritten. It counts as
        // offered only while the prompt is active; otherwise the reference stays empty and nothing
        // is restored.
        const engine::Ref<EventProperties> offered =
            prompt && prompt->ActiveSelf() ? menu->eventProperties : engine::Ref<EventProperties>();
        // SpeedCamera takes no arguments, so the event, the required speed and the reward have to
        // be placed in the menu before it is called.
        menu->eventProperties = props;
        if (auto* icon = trigger->GetComponentInChildren<EventIconRotator>(true)) {
            menu->speedCameraRot = icon->transform()->GetRotation();
        }
        menu->requiredSpeed = keeper->requiredSpeed;
        menu->currentReward = props->cashReward;
        menu->SpeedCamera();
        // With no challenge on offer, the camera's own properties stay in place.
        if (offered) menu->eventProperties = offered;
    } else if (tag == "checkpoint") {
        if (menu) menu->MoveCheckpointCollider();
    } else if (tag == "speedBoost") {
        if (const auto booster = engine::AssetStore::LoadPrefab("Misc/SpeedBooster")) {
            boosterObject = engine::Instantiate(*booster);
            if (boosterObject) {
                // The booster pushes nothing by itself: it needs the car's body handed to it here.
                if (auto* push = boosterObject->GetComponent<SpeedBooster>())
                    push->carRigidbody = BodyOf(vpkController);
            }
        }
        // Runs even if no booster could be created, because OnTriggerExit takes the same 7 degrees
        // off without checking. Making only one of the two conditional would let the camera drift
        // with each boost.
        WidenChaseCamera(kBoostFovStep);
    } else if (tag == "tnt") {
        // Both explosives share Explode and differ only in force; the big one pushes three times
        // as hard.
        Explode(trigger, 1000000.0f);
    } else if (tag == "bigTnt") {
        Explode(trigger, 3000000.0f);
    } else if (tag == "restartZone") {
        if (!menu || menu->restartingCar) return;  // once until the car has landed again
        const RestartCarPositions* zone = TriggerData<RestartCarPositions>(trigger, "restartZone");
        // A zone may hold several restart positions, and the one nearest to the car is used. If
        // there is none, the function returns before any flag is changed, so the next zone entry
        // can try again.
        engine::Transform* restart = zone ? zone->Nearest(transform()->GetPosition()) : nullptr;
        if (!restart) {
            engine::Log::Error("CarCollision: the restart zone \"" + trigger->transform().Path() +
                               "\" has no restart position; the car stays where it is");
            return;
        }
        // Sets the same mark as a solid hit in the air, and does so before the score is finished.
        touched = true;
        menu->FinishedScore();
        menu->RestartZone(restart);
        menu->restartingCar = true;
    } else if (tag == "cash") {
        SceneObject::Destroy(trigger);  // the bundle goes before it pays
        if (menu) menu->GeneralCash();
    } else if (tag == "item") {
        if (auto* item = TriggerData<ItemProperties>(trigger, "item"); item && menu) {
            // Type and ID are read from the trigger's component, so the item is handed over before
            // its object is destroyed. The object goes even when its data is missing.
            menu->GeneralItem(item->itemType, item->itemID);
        }
        SceneObject::Destroy(trigger);
    } else if (tag == "diamond") {
        if (auto* diamond = TriggerData<DiamondProperties>(trigger, "diamond"); diamond && menu) {
            menu->DiamondCollect(diamond->diamondID);
        }
        SceneObject::Destroy(trigger);
    } else if (tag == "detailArea") {
        // The detail is shown only while the car is inside the area; OnTriggerExit hides it again.
        SetFirstChildActive(trigger, true);
    } else if (tag == "lockedMap") {
        if (auto* locked = TriggerData<LockedMapKeeper>(trigger, "lockedMap"); locked && menu) {
            menu->LockedMapInfo(locked->mapName);
        }
    }
}

void CarCollision::OnTriggerExit(engine::Collider* other) {
    SceneObject* trigger = other ? other->gameObject() : nullptr;
    if (!trigger) return;
    MenuController* menu = menuController.Get();
    const std::string& tag = trigger->tag;
    if (tag == "detailArea") {
        SetFirstChildActive(trigger, false);
    } else if (tag == "interactiveTrigger") {
        if (auto* data = TriggerData<InteractiveTrigger>(trigger, "interactiveTrigger"); data && menu) {
            menu->Invoke(data->voidExitName, 0.0f);
        }
    } else if (tag == "ShopTrigger") {
        if (menu) menu->ShopTrigger(trigger->GetName(), false);
    } else if (tag == "event") {
        if (menu) menu->CancelEventTrigger();
    } else if (tag == "speedBoost") {
        // Destroying the object ends the push, since SpeedBooster applies its force for as long as
        // it exists.
        if (boosterObject) SceneObject::Destroy(boosterObject.Get());
        WidenChaseCamera(-kBoostFovStep);
    } else if (tag == "lockedMap") {
        if (menu) menu->DisableLockedMapInfo();
    }
}

void CarCollision::OnCollisionEnter(const engine::Collision& collision) {
    const SceneObject* other = collision.gameObject;
    // Hits on the ground are ignored, and so are destructible props, which can be smashed in
    // mid-air without marking the jump. The mark stays until the next landing.
    if (other && !other->CompareTag("destructibleProp") && !grounded) touched = true;
}

// ---- Actions of the car's own ----------------------------------------------------------------------

void CarCollision::BoxHit(SceneObject* box, std::shared_ptr<engine::Prefab>& cache, const char* path) {
    // The cache is the member passed in by reference, one per kind of box, so later hits skip the
    // load. After a failed load it stays empty and the next hit tries again.
    if (!cache) cache = engine::AssetStore::LoadPrefab(path);
    vehicle::CarController* car = vpkController.Get();
    engine::Transform& t = box->transform();
    if (cache) {
        // Only the car's heading is taken over, not its pitch or roll, so the debris stays level
        // however the car is tilted.
        const float yaw = transform()->GetEulerAngles().y;
        SceneObject* debris =
            engine::Instantiate(*cache, t.GetPosition(), engine::QuatOps::Euler(0.0f, yaw, 0.0f));
        g = debris;
        if (debris && debris->transform().ChildCount() > 0 && car) {
            if (auto* ps =
                    debris->transform().GetChild(0)->gameObject()->GetComponent<engine::ParticleSystem>()) {
                // Faster hits throw the particles further: a speed of 50 gives a multiplier of 20.
                // It is set on the new instance and leaves the cached prefab unchanged.
                ps->velocityOverLifetime.yMultiplier = car->speed / 2.5f;
            }
        }
        if (debris) debris->transform().SetLocalScale(t.GetLocalScale());
    }
    SceneObject::Destroy(box);
    // The force is relative to the car and points backwards, so it slows a car driving forwards.
    // It is applied once per box, unlike the booster's steady push.
    if (engine::Rigidbody* body = BodyOf(vpkController))
        body->AddRelativeForce(Vec3(0.0f, 0.0f, kBoxBrakeForce));
    MenuController* menu = menuController.Get();
    if (menu && menu->effectAudioSource && menu->boxImpactClip)
        menu->effectAudioSource->PlayOneShot(menu->boxImpactClip);
}

void CarCollision::Explode(SceneObject* tnt, float force) {
    // Copied first, because the push and the effect both need the position and the explosive is
    // destroyed at the end.
    const Vec3 at = tnt->transform().GetPosition();
    if (engine::Rigidbody* body = BodyOf(vpkController)) body->AddExplosionForce(force, at, 100.0f, 0.0f);
    if (const auto effect = engine::AssetStore::LoadPrefab("Misc/TntEffect")) {
        engine::Instantiate(*effect, at, engine::QuatOps::Identity());
    }
    SceneObject::Destroy(tnt);
}

void CarCollision::WidenChaseCamera(float degrees) {
    vehicle::CarCamera* camera = TheManager::vpk_camera.Get();
    if (!camera) return;
    // Both limits move by the same amount, so the span between them stays the same and a call with
    // the negative value undoes the change exactly.
    camera->TPSMinimumFOV += degrees;
    camera->TPSMaximumFOV += degrees;
}

void SpeedBooster::FixedUpdate() {
    // Applied again on each physics step, so the total push depends on how long the car stays in
    // the trigger. Nothing happens once the body is gone.
    if (engine::Rigidbody* body = carRigidbody.Get()) body->AddRelativeForce(Vec3(0.0f, 0.0f, kForce));
}
