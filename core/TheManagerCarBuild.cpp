// Assembly of the player car and of the menu car from the stored configuration: the car assets, the
// body parts and the wheels.
#include <array>
#include <string>
#include <vector>

#include "core/CarAssembly.h"
#include "core/CarKeeper.h"
#include "core/Keys.h"
#include "core/PartKeeperSimple.h"
#include "core/PartProperties.h"
#include "core/PrefsCodec.h"
#include "core/TheManager.h"
#include "core/CarPartUtilities.h"
#include "platform/engine/AssetStore.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/Projector.h"
#include "platform/engine/render/Texture.h"

using engine::Log;
using engine::Prefab;
using engine::Quat;
using engine::QuatOps;
using engine::SceneObject;
using engine::Transform;
using engine::Vec3;

using car_assembly::LoadPart;
using car_assembly::PlaceAt;
using car_assembly::PlaceAtAnchor;
using car_assembly::TaggedOnCar;

namespace {

// InstantiateBodyParts hands this layer number to the LayerEditor once the parts are placed.
constexpr int kPartsLayer = 9;

// "CarParts/" + ID + "/" + folder + "/" + part ID + suffix, falling back to the part "000".
std::string BodyPartPath(const std::string& folder, const std::string& id, const std::string& suffix) {
    // With currentCarID "012", folder "Hoods", ID "020" and suffix "_hp" the path is
    // "CarParts/012/Hoods/020_hp". The car ID must therefore be loaded before a part is placed.
    return "CarParts/" + TheManager::currentCarID + "/" + folder + "/" + id + suffix;
}

// The wanted path and the fallback path differ only in the part ID, so the fallback is a part of
// the same kind for the same car. Callers test the result for null before they touch the part.
SceneObject* PlaceBodyPart(const std::string& folder, const std::string& id, const std::string& suffix,
                           Transform& anchor) {
    return PlaceAtAnchor(LoadPart(BodyPartPath(folder, id, suffix), BodyPartPath(folder, "000", suffix)),
                         anchor);
}

// Reads under the prefix in currentCar, so GetCurrentCarValues has to run first; otherwise the
// colour belongs to the previous car.
engine::Color CarColor(const std::string& name) {
    return PrefsCodec::GetColor(CarKey(TheManager::currentCar, name));
}
float CarFloat(const std::string& name) {
    return engine::Prefs::GetFloat(CarKey(TheManager::currentCar, name));
}

// The root of the car being built: the player car in gameplay mode, the menu car in menu mode.
SceneObject* BuildRoot(bool menu) {
    // Either pointer may be null, and InstantiateBodyParts then stops before it places a part.
    if (menu) return TheManager::carPartsSimple.Get();
    return TheManager::carObject.Get();
}

}  // namespace

// Looks for an exact match and returns its factor, so "020" gives 1.17. An empty or unknown ID
// gives 1.0, the same as "040". PlaceWheels uses the factor to scale the rim but not the tire.
float TheManager::CurrentRimSize(const std::string& tireSizeID) {
    static const std::array<std::pair<const char*, float>, 7> sizes = {{{"010", 1.24f},
                                                                        {"020", 1.17f},
                                                                        {"030", 1.09f},
                                                                        {"040", 1.0f},
                                                                        {"050", 0.9f},
                                                                        {"060", 0.8f},
                                                                        {"070", 0.75f}}};
    for (const auto& [id, factor] : sizes) {
        if (tireSizeID == id) return factor;
    }
    return 1.0f;
}

// The stored values come first, because the prefab path and the part paths are built from them.
// With getCar equal to 1 the car ID and number are read again from the career; with another value
// the present ones stay. If the base car cannot be built, the parts are not attempted, as the
// keeper could still be that of an earlier car.
void TheManager::CreateCarForMenu(engine::Transform* carPartsPosition, int getCar) {
    GetCurrentCarValues(getCar);
    SetPartColors();
    if (!InstantiateCarPartsSimple(carPartsPosition)) return;
    InstantiateBodyParts(1);
}

// Builds the base car that carries the anchors and publishes it in carPartsSimple and
// currentPartKeeperSimple. True means that both are set. If the prefab or the instance is missing,
// both keep their earlier values; if only the keeper component is missing, carPartsSimple is the
// new car and the keeper is null.
bool TheManager::InstantiateCarPartsSimple(engine::Transform* simplePartPosition) {
    const std::string path = "CarPartsSimple/" + currentCarID + "_PartsSimple";
    const std::shared_ptr<Prefab> prefab = engine::AssetStore::LoadPrefab(path);
    if (!prefab) return false;  // the store has named the missing path; nothing is built
    // Without a given position the car stands at the origin.
    const Vec3 at = simplePartPosition ? simplePartPosition->GetPosition() : engine::kVecZero;
    SceneObject* car = engine::Instantiate(*prefab, at, QuatOps::Identity());
    if (!car) return false;
    carPartsSimple = car;
    currentPartKeeperSimple = car->GetComponent<PartKeeperSimple>();
    if (!currentPartKeeperSimple) {
        Log::Error("Car build: " + path + " has no PartKeeperSimple; the menu car stays without parts");
        return false;
    }
    return true;
}

// Only the value 1 selects menu mode. In both modes the anchors come from currentPartKeeperSimple,
// so it must be set beforehand, while the root depends on the mode. A missing keeper, parts anchor
// or root ends the call before anything is placed, and carInstantiated then keeps its old value. A
// part that fails to load is skipped and the build goes on.
void TheManager::InstantiateBodyParts(int menu) {
    const bool menuMode = menu == 1;
    PartKeeperSimple* keeper = currentPartKeeperSimple.Get();
    SceneObject* root = BuildRoot(menuMode);
    if (!keeper || !keeper->partsParentPosition || !root) {
        Log::Error(std::string("InstantiateBodyParts: no ") + (menuMode ? "menu" : "player") +
                   " car with a parts anchor to build on");
        return;
    }
    // 1. Anchors.
    currentPartsPosition = &keeper->partsParentPosition->transform();
    // The bound check covers a keeper that lists fewer wheels than the array holds. A missing
    // anchor is stored as null, so that no anchor of the previous car survives, and PlaceWheels
    // skips that wheel.
    for (size_t w = 0; w < currentWheelPositions.size(); ++w) {
        SceneObject* anchor = w < keeper->wheelPositions.size() ? keeper->wheelPositions[w].Get() : nullptr;
        currentWheelPositions[w] = anchor ? &anchor->transform() : nullptr;
        if (!anchor) Log::Error("InstantiateBodyParts: wheel anchor " + std::to_string(w) + " is missing");
    }
    Transform& parts = *currentPartsPosition.Get();

    // 2. Back bumper, with its exhausts.
    if (SceneObject* bumper = PlaceBodyPart("BackBumpers", currentBackBumperID, "_bbp", parts)) {
        // The spawners sit inside the bumper prefab, so they can be found only after the bumper is
        // placed.
        for (ExhaustParticleSpawner* spawner : bumper->GetComponentsInChildren<ExhaustParticleSpawner>()) {
            spawner->SpawnParticle();
        }
        OptimizeMaterial(bumper);
    }
    // 3. Front bumper, hood and the misc part (interior and instruments).
    if (SceneObject* front = PlaceBodyPart("FrontBumpers", currentFrontBumperID, "_fbp", parts))
        OptimizeMaterial(front);
    if (SceneObject* hood = PlaceBodyPart("Hoods", currentHoodID, "_hp", parts)) {
        OptimizeMaterial(hood);
        OptimizeMaterialNoVinyl(hood);
    }
    const std::string miscPath = "CarParts/" + currentCarID + "/Misc/Misc";
    // The misc part has one fixed path for each car and no "000" fallback, so the null checks
    // below cover a car without it.
    SceneObject* misc = PlaceAtAnchor(engine::AssetStore::LoadPrefab(miscPath), parts);
    MiscPartKeeper* miscKeeper = misc ? misc->GetComponent<MiscPartKeeper>() : nullptr;
    if (misc) {
        OptimizeMaterial(misc);
        OptimizeMaterialTransparent(misc);
        if (!miscKeeper) Log::Error("Car build: " + miscPath + " has no MiscPartKeeper");
    }
    if (miscKeeper && miscKeeper->speedometerParent) miscKeeper->speedometerParent->SetActive(false);

    // 4. Gameplay mode: instruments, nitrous lights, head light and cinematic positions.
    if (!menuMode) {
        // Set before the effects are attached. It is null when the misc part is missing or has no
        // keeper.
        mpk = miscKeeper;
        AttachGameplayEffects();
    }

    // 5. Side panels, wide body, roof scoop, spoiler and windows.
    if (SceneObject* side = PlaceBodyPart("SidePanels", currentSidePanelID, "_spp", parts))
        OptimizeMaterialNoVinyl(side);
    // Cleared first, so that a car whose wide body fails to load does not take over the wheel
    // offset of the previous car.
    currentWideBodyWidth = 0.0f;
    if (SceneObject* wide = PlaceBodyPart("WideBodies", currentWideBodyID, "_wbp", parts)) {
        OptimizeMaterial(wide);
        if (const auto* props = wide->GetComponent<WideBodyProperties>()) {
            currentWideBodyWidth = props->width;
        } else {
            Log::Error("Car build: the wide body " + currentWideBodyID +
                       " has no WideBodyProperties; width 0");
        }
    }
    // Roof scoops have their own anchor, and their path holds no car ID: all cars share one set,
    // including the fallback "000".
    if (Transform* scoopAnchor = keeper->roofScoopPosition.Get()) {
        const std::string path = "CarParts/RoofScoops/" + currentRoofScoopID + "_rsp";
        if (SceneObject* scoop = PlaceAtAnchor(LoadPart(path, "CarParts/RoofScoops/000_rsp"), *scoopAnchor)) {
            OptimizeMaterialNoVinyl(scoop);
        }
    } else {
        Log::Error("Car build: the car has no roof-scoop anchor");
    }
    if (SceneObject* spoiler = PlaceBodyPart("Spoilers", currentSpoilerID, "_spoilerp", parts)) {
        OptimizeMaterialNoVinyl(spoiler);
    }
    SceneObject* windows = PlaceAtAnchor(
        engine::AssetStore::LoadPrefab("CarParts/" + currentCarID + "/Windows/WindowsParent"), parts);
    // Stored even when null, so that it does not go on pointing at the windows of an earlier
    // build.
    windowsParent = windows;
    if (windows) OptimizeMaterialTransparent(windows);

    // 6. Underglow, when it was applied.
    if (engine::Prefs::GetInt(CarKey(currentCar, Keys::kCarLedEnabled)) == 1) {
        if (SceneObject* led =
                PlaceAtAnchor(engine::AssetStore::LoadPrefab("CarLeds/" + currentCarID), parts)) {
            // Enlarges the projected area by a fifth: a size of 2.0 becomes 2.4. The factor is
            // applied to the fresh instance, so it does not add up over several builds.
            if (auto* projector = led->GetComponentInChildren<engine::Projector>())
                projector->orthographicSize *= 1.2f;
        }
    }

    // 7.-9. Wheels.
    const int g = currentGraphicsLevel();
    // Only gameplay at graphics level 0 or below gets the simple rims; the menu car has the
    // detailed ones at every level.
    const bool highDetail = g > 0 || menuMode;
    PlaceWheels(highDetail);

    // 10.-11. Wide-body offset and the calipers of this car.
    const Vec3 o(currentWideBodyWidth * widthFactorForWideBodies, 0.0f, 0.0f);
    if (highDetail) {
        calipers.clear();
        for (SceneObject* c : TaggedOnCar("caliper", root)) calipers.push_back(c);
    }

    if (menuMode) {
        // 12. Shadow, wheel track and the shadow flags of every renderer.
        if (const auto shadow = engine::AssetStore::LoadPrefab("CarShadows/" + currentCarID)) {
            Transform& keeperTransform = keeper->gameObject()->transform();
            engine::Instantiate(*shadow, keeperTransform.GetPosition(), QuatOps::Identity(),
                                &keeperTransform);
        }
        for (size_t w = 0; w < currentWheelPositions.size(); ++w) {
            if (Transform* anchor = currentWheelPositions[w].Get()) {
                // Even wheels move towards -x and odd wheels towards +x, so the track widens on
                // both sides: with an offset of 0.1, anchors at -0.7 and 0.7 go to -0.8 and 0.8.
                // The offset is added to the present position, so a second pass over the same
                // anchors would widen it again.
                anchor->SetLocalPosition(anchor->GetLocalPosition() + (w % 2 == 0 ? -o : o));
            }
        }
        if (SceneObject* menuCar = carPartsSimple.Get()) {
            if (auto* editor = menuCar->GetComponent<MeshShadowEditor>()) {
                // Runs after the parts and wheels are placed. The editor is needed once, so only
                // this component is destroyed and the car stays.
                editor->EditRenderers();
                SceneObject::Destroy(editor);
            }
        }
    } else {
        // 13. Wheel colliders, shadow projector, brake discs and calipers.
        ApplyWheelsToPlayerCar(o, g);
    }

    // 14. Everything on the parts anchor goes to the parts layer.
    auto* layers = parts.gameObject()->AddComponent<LayerEditor>();
    layers->callManually = true;
    layers->layerNo = kPartsLayer;
    layers->EditLayers();

    // 15. Gameplay mode: body collider, suspension and ride height.
    if (!menuMode) ApplyBodyToPlayerCar();
    // Reached only when the build has run to its end.
    carInstantiated = true;
}

// Fills rims and tires, index by index, from the anchors in currentWheelPositions, which must be
// set before the call. The prefabs are loaded once and placed at each anchor.
void TheManager::PlaceWheels(bool highDetail) {
    const std::string rimPath = "Wheels/Rims/" + currentRimType + "/" + currentRimID;
    const std::string stockRimPath = "Wheels/Rims/Stock/" + currentCarID;
    std::shared_ptr<Prefab> rim;
    if (highDetail) {
        // The fallback is the stock rim of this car, found by the car ID instead of a rim ID.
        rim = LoadPart(rimPath, stockRimPath);
    } else {
        rim = LoadPart("Wheels/RimLODs/" + currentRimType + "/LODPrefabs/" + currentRimID,
                       "Wheels/RimLODs/Stock/LODPrefabs/" + currentCarID);
    }
    const std::string tirePath = "Wheels/Tires/" + currentTireType + "/" + currentTireSizeID + "_Tire";
    // The fallback changes the tire type but keeps the size, so the tire still matches the rim
    // scale taken from the same size ID.
    const std::shared_ptr<Prefab> tire =
        LoadPart(tirePath, "Wheels/Tires/Standard/" + currentTireSizeID + "_Tire");
    const float s = CurrentRimSize(currentTireSizeID);
    for (size_t w = 0; w < currentWheelPositions.size(); ++w) {
        // Cleared before the anchor is tested, so that a skipped wheel does not keep a pointer
        // from the previous build.
        rims[w] = nullptr;
        tires[w] = nullptr;
        Transform* anchor = currentWheelPositions[w].Get();
        if (!anchor) continue;
        // Left wheels face -x, right wheels are turned round.
        const Quat yaw = QuatOps::Euler(0.0f, w % 2 == 0 ? 0.0f : 180.0f, 0.0f);
        if (SceneObject* r = PlaceAt(rim, *anchor, yaw)) {
            // Only the diameter changes, and the width along x stays 1: size "030" gives (1, 1.09,
            // 1.09).
            r->transform().SetLocalScale(Vec3(1.0f, s, s));
            rims[w] = r;
        }
        if (SceneObject* t = PlaceAt(tire, *anchor, yaw)) tires[w] = t;
    }
    // The simple rims take their look from the material wheelsLOD, which is changed in place.
    // Texture, colour, softness and metallic value are therefore all written again for the current
    // car.
    if (!highDetail && wheelsLOD) {
        const std::string texturePath = "Wheels/RimLODs/" + currentRimType + "/LODTextures/" + currentRimID;
        wheelsLOD->mainTexture = engine::AssetStore::Load<engine::Texture>(texturePath);
        wheelsLOD->color = CarColor(PaintKeyName("Rim", Keys::kColor));
        wheelsLOD->SetFloat("_Glossiness", CarFloat(PaintKeyName("Rim", Keys::kSoftness)));
        wheelsLOD->SetFloat("_Metallic", CarFloat(PaintKeyName("Rim", Keys::kMetallic)));
    }
}
