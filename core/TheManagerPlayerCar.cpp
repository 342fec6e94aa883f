// The drivable player car: its camera rig, the car asset with its vehicle-physics controller, the parts
// and effects only driving needs, the performance settings, and the operations free roam calls on it.
#include <string>
#include <vector>

#include "core/CarAssembly.h"
#include "core/CarKeeper.h"
#include "core/CarPartUtilities.h"
#include "core/Keys.h"
#include "core/NOSButton.h"
#include "core/PartKeeperSimple.h"
#include "core/PlayerCarPerformance.h"
#include "core/TheManager.h"
#include "platform/engine/AssetStore.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/render/Light.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/Particles.h"
#include "platform/vehicle/CarCamera.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/CarWheelCollider.h"

using engine::Log;
using engine::Prefab;
using engine::QuatOps;
using engine::SceneObject;
using engine::Transform;
using engine::Vec3;
using vehicle::CarController;
using vehicle::CarWheelCollider;

namespace {

// Returns true when the caller has to stop. After a false result vpk_controller can be
// dereferenced, which the operations below rely on.
bool WarnWithoutCar(const char* operation) {
    if (TheManager::vpk_controller) return false;
    Log::Warning(std::string(operation) + ": there is no player car; nothing done");
    return true;
}

}  // namespace

// Null covers both a missing controller and a controller without a chassis, so callers need one
// test before they attach or move something.
engine::Transform* TheManager::PlayerCarChassis() {
    CarController* controller = vpk_controller.Get();
    if (!controller || !controller->chassis) return nullptr;
    return &controller->chassis->transform();
}

// The steps depend on each other: the stored values feed the paint and the asset path, the camera
// must exist before the car is hooked to it, and the performance settings need the controller that
// the car build finds.
void TheManager::CreateCarForGamePlay(engine::Transform* carPrefabPosition) {
    GetCurrentCarValues(1);
    SetPartColors();
    // Nothing is built for a car whose asset is missing: no camera without its car.
    const std::string carPath = "CarPrefabs/" + currentCarID + "_Car";
    if (!engine::AssetStore::LoadPrefab(carPath)) {
        Log::Error("CreateCarForGamePlay: car " + currentCar + " cannot be built without its asset");
        return;
    }
    InstantiateVpkCamera();
    if (!InstantiateCarPrefab(carPrefabPosition)) return;
    InstantiateBodyParts(0);
    SetCarPerformance();
    // The car is built unrotated and turned only now. The build mixes world coordinates of
    // different objects, as for the sand particles, and that works only while the car's axes match
    // the world's. Turning it earlier would misplace such parts.
    if (SceneObject* car = carObject.Get(); car && carStartTransform) {
        car->transform().SetRotation(carStartTransform->GetRotation());
    }
}

void TheManager::InstantiateVpkCamera() {
    // Cleared first, so that a failed load does not leave a reference to an earlier camera, which
    // the car build would then set up.
    vpk_camera = nullptr;
    const std::shared_ptr<Prefab> rig = engine::AssetStore::LoadPrefab("VPKCamera");
    if (!rig) return;  // the store has named it; the car is built without a chase camera
    SceneObject* o = engine::Instantiate(*rig);
    vpk_camera = o ? o->GetComponentInChildren<vehicle::CarCamera>(true) : nullptr;
    if (o && !vpk_camera) Log::Error("InstantiateVpkCamera: the rig \"VPKCamera\" has no chase camera");
}

// Returns false only when no car object was made. Missing components are logged and the build goes
// on, so each later step tests the reference it uses and skips its work when it is null.
bool TheManager::InstantiateCarPrefab(engine::Transform* carPosition) {
    const std::string path = "CarPrefabs/" + currentCarID + "_Car";
    const std::shared_ptr<Prefab> prefab = engine::AssetStore::LoadPrefab(path);
    if (!prefab) return false;
    // Without a start position the car is placed at the world origin.
    const Vec3 at = carPosition ? carPosition->GetPosition() : engine::kVecZero;
    SceneObject* car = engine::Instantiate(*prefab, at, QuatOps::Identity());
    if (!car) return false;
    carObject = car;
    vpk_controller = car->GetComponent<CarController>();
    // Reset before the optional binding callback runs, so that contacts of an earlier car are not
    // carried over when no callback is set.
    carCollision = Ref<CarCollision>();
    if (bindPlayerCarContacts) bindPlayerCarContacts(car);
    carKeeper = car->GetComponent<CarKeeper>();
    currentPartKeeperSimple = car->GetComponent<PartKeeperSimple>();
    // The list holds a name for each component that was not found and null for the others; one
    // pass then reports all that are missing.
    for (const char* missing : {vpk_controller ? nullptr : "CarController", carKeeper ? nullptr : "CarKeeper",
                                currentPartKeeperSimple ? nullptr : "PartKeeperSimple"}) {
        if (missing) Log::Error("Car build: " + path + " has no " + missing);
    }

    // 2. The chase camera follows the car's target "c".
    if (vehicle::CarCamera* camera = vpk_camera.Get()) {
        Transform* target = car->transform().Find("c");
        if (!target) Log::Error("Car build: " + path + " has no camera target \"c\"");
        // Set to null when the target is missing, so the camera does not go on following an
        // earlier object.
        camera->playerCar = target ? target->gameObject() : nullptr;
    }

    // 3. Lights: back lights on, the other groups off.
    if (const auto* flares = car->GetComponent<LensFlaresArray>()) {
        // The groups are kept in the manager because later calls work on them: SetActiveLensFlares
        // switches the brake and reverse groups, and AttachGameplayEffects places the glow and the
        // head light by the brake and head groups.
        brakeLensFlares = flares->brakelights;
        backLensFlares = flares->backlights;
        reverseLensFlares = flares->reverselights;
        indicatorLensFlares = flares->indicators;
        headLensFlares = flares->headlights;
        const std::pair<SceneObject*, bool> groups[] = {{flares->brakelights.Get(), false},
                                                        {flares->backlights.Get(), true},
                                                        {flares->reverselights.Get(), false},
                                                        {flares->indicators.Get(), false},
                                                        {flares->headlights.Get(), false}};
        for (const auto& [group, on] : groups) {
            if (group) group->SetActive(on);
        }
    } else {
        Log::Error("Car build: " + path + " has no LensFlaresArray");
    }
    // Remembered for CreateCarForGamePlay, which takes the final rotation from it once the build
    // is done.
    carStartTransform = carPosition;

    // 5.-6. Chase distance and height from the model's base distance and the career's setting.
    if (vehicle::CarCamera* camera = vpk_camera.Get()) {
        const float m =
            engine::Prefs::GetFloat(CareerKey(currentPlayerName, Keys::kCarViewDistanceMultiplier));
        // A setting of 0.87 gives the model's base distance unchanged; 1.0 gives 0.13 * 1.5 + 1 =
        // 1.195 times that distance.
        camera->TPSDistance = stockCarViewDistance() * ((m - 0.87f) * 1.5f + 1.0f);
        // Multiplies the rig's own height in place, neutral at a setting of 0.97. It must run once
        // per camera, since a second pass would scale the scaled value again; the distance above
        // is computed afresh and has no such limit.
        camera->TPSHeight *= (m - 0.97f) * 0.2f + 1.0f;
    }

    // 7. The hood and cockpit camera anchors.
    if (CarKeeper* keeper = carKeeper.Get()) {
        for (Transform* anchor : {keeper->hoodCameraTransform.Get(), keeper->insideCameraTransform.Get()}) {
            if (anchor) anchor->gameObject()->SetActive(true);
        }
    }

    // 8. Offroad sound, silent until the controller finds offroad ground.
    Transform& carTransform = car->transform();
    if (const auto sound = engine::AssetStore::LoadPrefab("Misc/OffroadSound")) {
        SceneObject* o =
            engine::Instantiate(*sound, carTransform.GetPosition(), QuatOps::Identity(), &carTransform);
        // The audio source is fetched before its object is switched off, and the controller
        // receives the same reference the manager keeps.
        offroadAudioSource = o ? o->GetComponent<engine::AudioSource>() : nullptr;
        if (o) o->SetActive(false);
        if (CarController* controller = vpk_controller.Get()) controller->offroadSound = offroadAudioSource;
    }

    // 9.-11. Sand particles behind the rear wheels, the controller's default offroad particle.
    CarController* controller = vpk_controller.Get();
    CarWheelCollider* rearLeft = controller ? controller->rearLeftWheelCollider.Get() : nullptr;
    if (const auto sand = engine::AssetStore::LoadPrefab("Misc/VPKWheelSandDefault"); sand && controller) {
        // Without a rear left wheel the car's own position is used, so the particles still have a
        // place.
        const Vec3 wheel = rearLeft ? rearLeft->transform()->GetPosition() : carTransform.GetPosition();
        // Takes x from the car and height and z from the wheel, which puts the effect midway
        // between the rear wheels. This relies on the car being unrotated at this point.
        const Vec3 place(carTransform.GetPosition().x, wheel.y, wheel.z);
        SceneObject* o = engine::Instantiate(*sand, place, QuatOps::Identity(), &carTransform);
        if (auto* particles = o ? o->GetComponent<engine::ParticleSystem>() : nullptr) {
            controller->defaultOffroadParticle = particles;
            // The material is handed over together with the particles so that the controller's two
            // defaults belong to the same effect.
            controller->defaultOffroadParticleMaterial = particles->material;
        }
    }
    skidMat = engine::AssetStore::Load<engine::Material>("Misc/SkidMat");

    // 12. Engine-sound pitch of the engine level.
    if (const CarKeeper* keeper = carKeeper.Get(); keeper && controller) {
        float pitch = 0.0f;
        // The controller's pitch is replaced only if the keeper has one for the engine level;
        // otherwise the asset's own value stays.
        if (keeper->EnginePitchFor(currentEngineLevel, pitch)) controller->maxEngineSoundPitch = pitch;
    }
    return true;
}

// Needs a car whose controller, flare groups and part positions are already in place, because the
// effects are positioned from them. Without a controller and chassis nothing is attached; a single
// missing asset or group skips just its own effect.
void TheManager::AttachGameplayEffects() {
    CarController* controller = vpk_controller.Get();
    Transform* chassis = PlayerCarChassis();
    if (!controller || !chassis) {
        Log::Error(
            "Car build: the player car has no controller with a chassis; no lights or effects are attached");
        return;
    }
    // 1. Instruments.
    if (MiscPartKeeper* misc = mpk.Get()) {
        controller->steeringWheel = misc->steeringWheel;
        SceneObject* group = misc->speedometerParent.Get();
        if (auto* speedometer = group ? group->GetComponent<SpeedometerKeeper>() : nullptr) {
            controller->speedNeedle =
                speedometer->speedArrow ? speedometer->speedArrow->gameObject() : nullptr;
            controller->rpmNeedle = speedometer->rpmArrow ? speedometer->rpmArrow->gameObject() : nullptr;
        } else {
            Log::Error("Car build: the misc part's instruments have no SpeedometerKeeper");
        }
    }
    // 2. Nitrous glow, one effect per brake light; the nitrous button shows the group.
    SceneObject* nos = SceneObject::Create("NosLightEffectParent");
    nosLightEffectParent = nos;
    nos->transform().SetParent(chassis, true);
    nos->transform().SetPosition(engine::kVecZero);
    // Drops the references to the effects of an earlier car before new ones are collected.
    nosLights.clear();
    nos->SetActive(false);
    nos->transform().Translate(Vec3(0.0f, 0.0f, 0.2f), engine::Space::Self);
    if (SceneObject* brakes = brakeLensFlares.Get()) {
        const std::shared_ptr<Prefab> glow = engine::AssetStore::LoadPrefab("Misc/NosLightEffect");
        // One slot per brake light, sized in advance so that index n belongs to child n. A slot
        // stays null if the glow asset, the effect or its particle system is missing, so readers
        // must test it.
        nosLights.resize(static_cast<size_t>(brakes->transform().ChildCount()));
        for (int n = 0; glow && n < brakes->transform().ChildCount(); ++n) {
            const Vec3 at = brakes->transform().GetChild(n)->GetPosition();
            SceneObject* effect = engine::Instantiate(*glow, at, QuatOps::Identity(), &nos->transform());
            if (effect) nosLights[static_cast<size_t>(n)] = effect->GetComponent<engine::ParticleSystem>();
        }
    }
    // 3. and 5. Head light at the first head flare, on the car's centre line, tilted 10 degrees down.
    SceneObject* heads = headLensFlares.Get();
    const std::shared_ptr<Prefab> lamp = engine::AssetStore::LoadPrefab("Misc/HeadLight");
    // The child count is tested because the position is taken from child 0; an empty head group
    // gets no lamp.
    if (lamp && heads && heads->transform().ChildCount() > 0) {
        const Vec3 at = heads->transform().GetChild(0)->GetPosition();
        SceneObject* light = engine::Instantiate(*lamp, at, QuatOps::Identity(), chassis);
        if (light) {
            headLightsParent = light;
            light->SetName("HeadLight");
            Vec3 local = light->transform().GetLocalPosition();
            // The flare sits on one side of the car. Zeroing x in the chassis's space moves the
            // lamp to the centre line and keeps its height and forward position.
            local.x = 0.0f;
            light->transform().SetLocalPosition(local);
        }
    }
    // 4. Cinematic camera positions around the car.
    Transform* parts = currentPartsPosition.Get();
    Transform* wheel0 = currentWheelPositions[0].Get();
    if (const auto cinematic = engine::AssetStore::LoadPrefab("Misc/CinematicCameraPositions");
        cinematic && parts) {
        const Vec3 p = parts->GetPosition();
        // The height is that of wheel 0 plus 0.5; without that wheel the height of the parts
        // position is used instead.
        const Vec3 at(p.x, (wheel0 ? wheel0->GetPosition().y : p.y) + 0.5f, p.z);
        cinematicCameraPositionsParent = engine::Instantiate(*cinematic, at, parts->GetRotation(), parts);
    }
    if (SceneObject* light = headLightsParent.Get()) {
        const Vec3 e = light->transform().GetLocalEulerAngles();
        // Sets the angle instead of adding to it, so repeating the step does not tilt the light
        // further. The other two angles are kept.
        light->transform().SetLocalEulerAngles(Vec3(10.0f, e.y, e.z));
        headLight = light->GetComponent<engine::Light>();
    }
}

// o is the offset of a wheel from its stock place, and g set to 0 leaves out the discs and
// calipers. The offset is added to the present position, so a second call on the same car would
// push the wheels out again.
void TheManager::ApplyWheelsToPlayerCar(engine::Vec3 o, int g) {
    CarController* controller = vpk_controller.Get();
    if (!controller) return;
    const std::array<CarWheelCollider*, 4> wheels = controller->Wheels();
    // 1. The wide body pushes the wheels out: left ones to -x, right ones to +x.
    for (size_t w = 0; w < wheels.size(); ++w) {
        // A missing collider is reported here once; the loops further down skip it silently.
        if (!wheels[w]) {
            Log::Error("Car build: the player car's controller lacks wheel collider " + std::to_string(w));
            continue;
        }
        Transform& t = *wheels[w]->transform();
        // Even indices are left wheels and odd ones right, so an offset with x 0.1 moves wheel 0
        // by -0.1 and wheel 1 by +0.1. The whole vector is negated for the left side, not just x.
        t.SetLocalPosition(t.GetLocalPosition() + (w % 2 == 0 ? -o : o));
    }
    // 2. The projected shadow is not used on a drivable car.
    if (CarKeeper* keeper = carKeeper.Get(); keeper && keeper->shadowProjector)
        keeper->shadowProjector->SetActive(false);
    // In this mode no caliper is assigned, so alignment is switched off and the method ends before
    // the detailed discs.
    if (g == 0) {
        for (CarWheelCollider* w : wheels) {
            if (w) w->alignCaliper = false;
        }
        return;
    }
    // 4. Detailed discs, and each wheel its own caliper of this car.
    for (SceneObject* disc : car_assembly::TaggedOnCar("diskRim", carObject.Get())) {
        auto* r = disc->GetComponent<engine::MeshRenderer>();
        if (!r) {
            Log::Error("Car build: brake disc " + disc->transform().Path() + " has no renderer");
            continue;
        }
        r->SetSharedMaterial(diskMatDiffuse);
    }
    if (calipers.size() < wheels.size()) {
        Log::Error("Car build: the player car has " + std::to_string(calipers.size()) +
                   " calipers for four wheels; the wheels without one get none");
    }
    for (size_t w = 0; w < wheels.size(); ++w) {
        if (!wheels[w]) continue;
        // Assigned by index, so calipers must be in the same order as Wheels(). A wheel beyond the
        // end of the list gets null instead of keeping an old caliper.
        wheels[w]->caliper = w < calipers.size() ? calipers[w] : nullptr;
        // Same even-is-left rule as for the offset above; the two have to change together.
        wheels[w]->isLeft = w % 2 == 0;
        wheels[w]->alignCaliper = true;
    }
}

// Scale, suspension travel and body height are changed relative to their present values, so this
// belongs once after each car build. A repeat would widen the collider, halve the travel and raise
// the body again.
void TheManager::ApplyBodyToPlayerCar() {
    CarController* controller = vpk_controller.Get();
    Transform* chassis = PlayerCarChassis();
    if (!controller || !chassis) return;
    // 1. The body collider widens with the wide body.
    if (auto* collider = chassis->gameObject()->GetComponentInChildren<engine::Collider>(true)) {
        Transform& t = *collider->transform();
        Vec3 scale = t.GetLocalScale();
        // A wide-body width of 2 adds 0.2 to the collider's x scale.
        scale.x += currentWideBodyWidth / 10.0f;
        t.SetLocalScale(scale);
    } else {
        Log::Error("Car build: the player car's chassis has no collider");
    }
    // 2.-3. Half the suspension travel, and the body raised by part of it.
    const std::array<CarWheelCollider*, 4> wheels = controller->Wheels();
    // Has to come before the raise below, which reads the halved travel: 0.3 becomes 0.15, and the
    // body rises by 0.15 / 1.7, about 0.088. In the other order it would rise twice as far.
    for (CarWheelCollider* w : wheels) {
        if (w) w->suspensionDistance *= 0.5f;
    }
    if (wheels[0]) {
        Vec3 p = chassis->GetLocalPosition();
        p.y += wheels[0]->suspensionDistance / 1.7f;
        chassis->SetLocalPosition(p);
    }
}

// Reset to stock, apply the levels, then convert: in this order the method can run again after an
// upgrade, since the steps start from stock and not from the last result.
void TheManager::SetCarPerformance() {
    GetStockPerformanceValues();
    GetPerformanceValues();
    const PlayerCarPerformance p = ComputeCarPerformance();
    // Handed to the nitrous button before the controller is tested, so it is updated even when
    // there is no car.
    NOSButton::extraNos = p.extraNos;
    CarController* c = vpk_controller.Get();
    if (!c) {
        Log::Warning("SetCarPerformance: there is no player car to set up");
        return;
    }
    c->engineTorque = p.engineTorque;
    c->maxSpeed = p.maxSpeed;
    c->steerHelperLinearVelStrength = p.steerHelperStrength;
    c->gearShiftingDelay = p.gearShiftingDelay;
    c->turboLevelMultiplier = p.turboMultiplier;
    c->brakeTorque = p.brakeTorque;
    // Translates between the model's enum and the controller's. Unchanged writes nothing, so the
    // controller keeps its own drive.
    switch (p.driveWheels) {
        case PlayerCarPerformance::DriveWheels::Front:
            c->driveWheels = vehicle::DriveWheels::Front;
            break;
        case PlayerCarPerformance::DriveWheels::Rear:
            c->driveWheels = vehicle::DriveWheels::Rear;
            break;
        case PlayerCarPerformance::DriveWheels::All:
            c->driveWheels = vehicle::DriveWheels::All;
            break;
        case PlayerCarPerformance::DriveWheels::Unchanged:
            break;
    }
    // Nitrous and turbo are only switched on here. At level 0 the controller keeps the setting it
    // has, so this call does not take them away from a car that already had them on.
    if (p.switchNosOn) c->useNOS = true;
    if (p.switchTurboOn) c->useTurbo = true;
    if (p.setNosConsumption) c->nosConsumption = p.nosConsumption;
    if (p.setMaxEnginePitch) c->maxEngineSoundPitch = p.maxEnginePitch;
    c->maxEngineSoundVolume = p.maxEngineVolume;
}

// Fills up to maxNosTank, which ComputeCarPerformance sets from the nitrous level, so the
// performance settings must have been applied after a level change for the right capacity.
void TheManager::RefillNOSTank() {
    if (WarnWithoutCar("RefillNOSTank")) return;
    vpk_controller->nosAmount = maxNosTank;
}

// Raises a flag on the controller and returns at once; the repair itself is not done in this call.
void TheManager::RepairCarBody() {
    if (WarnWithoutCar("RepairCarBody")) return;
    vpk_controller->repairNow = true;
}

// The controller's direction decides which group follows active: 1 the brake lights, -1 the
// reverse lights. With another direction the reverse lights go out and the brake lights stay as
// they are.
void TheManager::SetActiveLensFlares(bool active) {
    if (WarnWithoutCar("SetActiveLensFlares")) return;
    SceneObject* brakes = brakeLensFlares.Get();
    SceneObject* reverse = reverseLensFlares.Get();
    // Both groups are required even though one call may switch only one on, because the other has
    // to be put out.
    if (!brakes || !reverse) {
        Log::Warning("SetActiveLensFlares: the player car has no brake or reverse lights");
        return;
    }
    const int direction = vpk_controller->direction;
    if (direction == 1) brakes->SetActive(active);
    // Put out first whatever the direction, so reverse lights do not stay on after a change to
    // forward; the block below turns them on again when the car is reversing.
    reverse->SetActive(false);
    if (direction == -1) {
        reverse->SetActive(active);
        brakes->SetActive(false);
    }
}
