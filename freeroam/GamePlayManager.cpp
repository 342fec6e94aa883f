/*
 * Sets up the open map when its scene is created and then keeps its look in step with the sky.
 * Awake publishes the scene's objects through TheManager, has the car built, places the challenge
 * set and the random layouts, and applies the graphics level last, because that step needs the
 * camera found just before it. Start reads the career and either starts the bet timer or shows the
 * first-car hints, then picks the day or night look. Update writes the sky's hour back to
 * TheManager, where the next Awake reads it, and swaps the look when day or night begins.
 */
#include "freeroam/GamePlayManager.h"

#include <algorithm>

#include "core/PrefsCodec.h"
#include "core/Keys.h"
#include "core/TheManager.h"
#include "freeroam/EventProperties.h"
#include "freeroam/MenuController.h"
#include "platform/effects/BlurEffect.h"
#include "platform/engine/AssetStore.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Light.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Shader.h"
#include "platform/engine/render/Texture.h"
#include "platform/sky/DayNightSky.h"
#include "platform/traffic/TrafficSpawner.h"
#include "platform/vehicle/CarCamera.h"
#include "platform/vehicle/CarController.h"
#include "platform/widgets/WidgetLabel.h"

using engine::Log;
using engine::Mathf;
using engine::Prefs;
using engine::SceneObject;

KESTREL_REGISTER(GamePlayManager) {
    KESTREL_FIELDS(GamePlayManager, menuController, carStartPositionMain, carStartPositionTuning,
                   carStartPositionCarShop, detailAreas, detailAreasParent, trafficSpawnerObject,
                   directionalLight, directinalLightLensFlare, disableTerrainZone, heavyMaterials,
                   mainBuildingMaterial, mainBuildingAtlasDay, mainBuildingAtlasNight, lightingPoints,
                   calculateLightingPoints, mapChallengeInfoParent, mapChallengeBetLabel,
                   mapChallengeNameLabel, mapChallengeIcon, sky, cashParent, carsParent, gameStatus,
                   careerStatus, freeroamOpened, loseDifficulty, nightTime, lightMultiplier, longTimeSince,
                   randomizeCashBet, randomizeLoseBet, randomResetValue, defaultRandomizeMinValue,
                   defaultRandomizeMaxValue, ep);
    // Start passes "UpdateChallengeStatus" to InvokeRepeating as a string, so that name has to
    // stay registered here and match the method.
    KESTREL_METHODS(GamePlayManager, SetActiveAllDetailAreas, ApplyGraphicsLevel, StartChallengeBets,
                    SetChallengeBetsFirstTime, UpdateChallengeStatus, roundInt);
}

namespace {

std::string CareerKeyOf(const char* name) {
    return CareerKey(TheManager::currentPlayerName, name);
}

SceneObject* PlaceLayout(const std::string& path) {
    const std::shared_ptr<engine::Prefab> layout = engine::AssetStore::LoadPrefab(path);
    // Callers get null for a missing layout and carry on without it.
    if (!layout) return nullptr;  // the store has named the missing path
    // The layout is placed at the world origin without rotation, so its objects must already hold
    // their map positions.
    return engine::Instantiate(*layout, engine::kVecZero, engine::QuatOps::Identity());
}

// The atlas in the field, loaded from its asset when the field is empty.
std::shared_ptr<engine::Texture> Atlas(std::shared_ptr<engine::Texture>& field, const char* path) {
    // The field is taken by reference and keeps the loaded texture, so later changes between day
    // and night reuse it. If the load gives nothing, the field stays empty and the next call tries
    // again.
    if (!field) field = engine::AssetStore::Load<engine::Texture>(path);
    return field;
}

}  // namespace

// ---- Scene creation ---------------------------------------------------------------------------------

SceneObject* GamePlayManager::SpawnPointFor(const std::string& sceneName) const {
    if (sceneName == "TuningShop") return carStartPositionTuning.Get();
    if (sceneName == "CarShop") return carStartPositionCarShop.Get();
    // The hub, an app start, and any other scene start at the main spawn point.
    return carStartPositionMain.Get();
}

void GamePlayManager::Awake() {
    // 1.-3. Global state, counters, hour and time scale.
    dontUpdateEvents = false;
    TheManager::currentScene = "Freeroam";
    TheManager::menuController = menuController;
    // This counter lives in memory beside the stored one raised below. FirstCarHints compares the
    // two to tell a return after an app start from a second visit within the same run.
    ++TheManager::freeroamOpenedCount;
    const std::string openedKey = CareerKeyOf(Keys::kFreeroamOpenedCount);
    // Raised before freeroamOpened is read further down, so a career's first visit reads 1 and not
    // 0.
    PrefsCodec::AddToInt(openedKey, 1);
    // Update writes theGameHour each frame, so the time of day goes on from where the last visit
    // left it. It must be set before Start asks the sky whether it is night.
    if (sky::DayNightSky* s = sky.Get()) s->SetHour(TheManager::theGameHour);
    engine::Time::SetTimeScale(1.0f);

    // 4.-5. Spawn point and the player car.
    SceneObject* spawn = SpawnPointFor(previousSceneName);
    if (!spawn)
        Log::Error("GamePlayManager: no spawn point for \"" + previousSceneName +
                   "\"; the car starts at the origin");
    // Set before the car is built, since the build takes this transform as its starting place. It
    // is null when no spawn point was found.
    carStartTransform = spawn ? &spawn->transform() : nullptr;
    TheManager::driftMode = false;
    TheManager::CreateCarForGamePlay(carStartTransform.Get());
    // Read after CreateCarForGamePlay, so that it refers to the car of this visit.
    vpk_controller = TheManager::vpk_controller;

    // 6.-8. Challenges, icons facing the camera, a full nitrous tank. The challenge set's icons show
    // speeds in the career's unit when they are made, so the unit is in place first.
    TheManager::SetDistanceUnit(Prefs::GetString(CareerKeyOf(Keys::kDistanceUnit)) == "Mile");
    // A career at status 1 whose event level is already above 0 gets no set here. That is the
    // player who has only the first car left to buy, and the bet code then finds no keeper.
    if (Prefs::GetInt(CareerKeyOf(Keys::kCareerStatus)) > 1 || TheManager::CareerEventLevel() == 0) {
        TheManager::EventParentInstantiate();
    }
    if (vehicle::CarCamera* rig = TheManager::vpk_camera.Get()) EventIconRotator::ct = rig->transform();
    if (vpk_controller) TheManager::RefillNOSTank();

    // 9. One of the cash-pickup layouts and one of the parked-car layouts.
    cashParent =
        PlaceLayout("CashParents/" + std::to_string(engine::Random::RangeInclusive(0, kCashLayouts - 1)));
    // RangeInclusive can return its upper bound, hence the - 1: with 6 layouts it draws 0 to 5,
    // while a plain 6 could name a layout past the last one.
    carsParent =
        PlaceLayout("Misc/CarParents/" + std::to_string(engine::Random::RangeInclusive(0, kCarLayouts - 1)));

    // 10.-12. Night objects, detail areas, the map hint and the map's challenge info.
    nightObjects.clear();
    // Collected once, after the layouts are placed, so that tagged objects inside them are found
    // too. Objects created later are not switched by ShowNightObjects.
    for (SceneObject* o : SceneObject::FindGameObjectsWithTag("no")) nightObjects.emplace_back(o);
    SetActiveAllDetailAreas(false);
    gameStatus = Prefs::GetInt(Keys::kGameStatus);
    freeroamOpened = Prefs::GetInt(openedKey);
    MenuController* menu = menuController.Get();
    // The hint to open the map is shown from the second visit on, until the career's clicked-map
    // value is 1.
    if (Prefs::GetInt(CareerKeyOf(Keys::kClickedMap)) != 1 && freeroamOpened >= 2 && menu) {
        if (SceneObject* hint = menu->clickMapAdvisorParent.Get()) hint->SetActive(true);
    }
    // ChallengeMapInfoButton::OnClick fills the map's info bubble through these three references,
    // without knowing this manager.
    TheManager::mapChallengeInfoParent = mapChallengeInfoParent;
    TheManager::mapChallengeBetLabel = mapChallengeBetLabel;
    TheManager::mapChallengeNameLabel = mapChallengeNameLabel;

    // 13. Traffic spawns around the car.
    if (SceneObject* spawner = trafficSpawnerObject.Get(); spawner && TheManager::carObject) {
        // As a child of the car at local position zero, the spawner travels with the car and needs
        // no update of its own.
        spawner->transform().SetParent(&TheManager::carObject->transform(), false);
        spawner->transform().SetLocalPosition(engine::kVecZero);
    }

    // 14. The chase camera is the main gameplay camera.
    TheManager::mainGamePlayCam = nullptr;
    // Both references are cleared first, so that without a camera rig nothing from an earlier
    // scene is left in them.
    TheManager::motionBlurEffect = nullptr;
    if (vehicle::CarCamera* rig = TheManager::vpk_camera.Get()) {
        if (engine::Camera* cam = rig->GetComponentInChildren<engine::Camera>(true)) {
            TheManager::mainGamePlayCam = cam;
            TheManager::motionBlurEffect = cam->GetComponent<effects::MotionBlur>();
        }
    }

    // 15. Graphics level.
    ApplyGraphicsLevel(TheManager::currentGraphicsLevel());
}

// Awake calls this after storing mainGamePlayCam; called earlier, the far clip plane would not be
// set. Level 0 returns early, so the terrain steps at the end run for the other levels.
void GamePlayManager::ApplyGraphicsLevel(int level) {
    const bool low = level == 0;
    if (engine::Camera* cam = TheManager::mainGamePlayCam.Get()) {
        // Level 0 gives 250, level 1 gives 300, and any other value gives 600.
        cam->farClipPlane = level == 0 ? 250.0f : level == 1 ? 300.0f : 600.0f;
    }
    if (engine::Light* sun = directionalLight.Get()) {
        sun->shadows = low ? engine::LightShadows::None : engine::LightShadows::Soft;
    }
    // Update multiplies its night light by this, so the range 0.3 to 0.6 becomes 0.39 to 0.78 at
    // level 0.
    lightMultiplier = low ? 1.3f : 1.0f;
    if (low) {
        if (sky::DayNightSky* s = sky.Get()) {
            s->dayLightIntensity = 1.3f;
            s->dayAmbientMultiplier = 1.3f;
            // The two night values hold only while calculateLightingPoints is off, because Update
            // overwrites both when it is on.
            s->nightLightIntensity = 0.9f;
            s->nightAmbientMultiplier = 0.7f;
        }
        // The heavy materials are shared assets: the cheap shader stays on them until a later medium
        // or high start gives the recorded shaders back.
        defaultShaders.assign(heavyMaterials.size(), nullptr);
        const std::shared_ptr<engine::Shader> cheap = engine::Shader::Find(kCheapShader);
        // defaultShaders runs index for index with heavyMaterials. An empty material leaves a null
        // in its place, which keeps the later entries aligned.
        for (size_t n = 0; n < heavyMaterials.size(); ++n) {
            if (!heavyMaterials[n]) continue;
            defaultShaders[n] = heavyMaterials[n]->GetShader();
            heavyMaterials[n]->SetShader(cheap);
        }
        // The terrain is not touched here at level 0; MenuController::Start turns it off for that
        // level.
        return;
    }
    if (!defaultShaders.empty()) {
        // Both sizes are checked because defaultShaders is static and outlives the scene whose
        // material list gave it its length.
        for (size_t n = 0; n < heavyMaterials.size() && n < defaultShaders.size(); ++n) {
            if (heavyMaterials[n] && defaultShaders[n]) heavyMaterials[n]->SetShader(defaultShaders[n]);
        }
    }
    if (SceneObject* zone = disableTerrainZone.Get()) zone->SetActive(false);
    if (MenuController* menu = menuController.Get()) menu->ActivateTerrain();
}

void GamePlayManager::SetActiveAllDetailAreas(bool active) {
    for (const ObjectRef& area : detailAreas) {
        SceneObject* a = area.Get();
        // Only the first child is switched. The area object itself stays active, and an area
        // without children is skipped.
        if (a && a->transform().ChildCount() > 0) a->transform().GetChild(0)->gameObject()->SetActive(active);
    }
}

// ---- Second set-up step ------------------------------------------------------------------------------

void GamePlayManager::Start() {
    // Read before StartChallengeBets, which draws each stake as a share between loseDifficulty / 5
    // and loseDifficulty of the win.
    loseDifficulty = TheManager::loseDifficulty();
    careerStatus = Prefs::GetInt(CareerKeyOf(Keys::kCareerStatus));
    if (careerStatus > 1) {
        // The first drift comes after 20 s and the next ones every 30 s, while the pass below
        // prices the bets at once.
        InvokeRepeating("UpdateChallengeStatus", 20.0f, 30.0f);
        StartChallengeBets();
    }
    if (careerStatus == 1) FirstCarHints();

    sky::DayNightSky* s = sky.Get();
    // Without a sky the day look is used. nightTime is not set here, so on a night start the first
    // Update applies the night look again, and that is when the flare is dimmed.
    if (s && s->IsNight()) {
        ApplyNightLook();
    } else {
        ApplyDayLook();
    }
}

// Relies on freeroamOpened from Awake. Steps that need no menu come first, so they still run when
// the menu is missing.
void GamePlayManager::FirstCarHints() {
    // No traffic and the areas that stay closed until the first car.
    SceneObject* spawner = trafficSpawnerObject.Get();
    if (auto* traffic = spawner ? spawner->GetComponent<traffic::TrafficSpawner>() : nullptr)
        traffic->SetTrafficActive(false);
    PlaceLayout("Misc/FirstMapLocked");
    MenuController* menu = menuController.Get();
    if (menu) {
        // The cursors match MenuController::Awake, which switches off the tuning shop's trigger
        // for the same career status.
        for (const ObjectRef& cursor : {menu->tuningShopMapCursor, menu->tuningShopMiniMapCursor}) {
            if (cursor) cursor->SetActive(false);
        }
    }
    if (!menu) return;
    // The coroutine runs on the menu, not on this manager. The text becomes a std::string
    // parameter, so the waiting coroutine owns its own copy.
    const auto hint = [menu](const char* text) { menu->StartCoroutine(menu->OpenMessageYield(3.0f, text)); };
    // At level 1 with the career status still 1, only the purchase is left, so the player is led
    // to the car shop and the challenge messages are skipped.
    if (TheManager::CareerEventLevel() == 1) {
        hint("Drive to the CAR SHOP to buy your first car.");
        if (TheManager::carObject && menu->carShopTriggerParent) {
            menu->InstantiateNavArrow(&menu->carShopTriggerParent->transform(),
                                      &TheManager::carObject->transform());
        }
        PlaceLayout("Misc/CarShopFirstArrows");
        return;
    }
    const std::string& p = TheManager::currentPlayerName;
    // The two starting challenges are number "010" of level 0, and a stored 1 means won.
    const bool parkour = Prefs::GetInt(ChallengeKey(p, 0, "Parkour", "010")) == 1;
    const bool timeTrial = Prefs::GetInt(ChallengeKey(p, 0, "TimeTrial", "010")) == 1;
    const bool neither = !parkour && !timeTrial;
    const bool notAll = !parkour || !timeTrial;
    // The text depends on the visit: the first always gets one, the second only if it is also the
    // first since the app started, the third again, and later visits none. Where notAll is tested,
    // neither has already failed, so exactly one challenge is open.
    if (freeroamOpened == 1) {
        hint("Hey! You need to complete two challenges to buy your first car. Good luck!");
    } else if (freeroamOpened == 2 && TheManager::freeroamOpenedCount == 1) {
        if (neither) {
            hint("Hey, welcome back! It seems you have not joined any challenges yet!");
        } else if (notAll) {
            hint("Welcome back! Complete all challenges to buy your first car.");
        }
    } else if (freeroamOpened == 3) {
        if (neither) {
            hint("This is just your TEST car! You still have not joined any challenges yet.");
        } else if (notAll) {
            hint("Hey, this is your test car! Complete all available challenges to buy your first car!");
        }
    }
}

// ---- Day and night ----------------------------------------------------------------------------------

void GamePlayManager::ShowNightObjects(bool show) {
    for (const ObjectRef& o : nightObjects) {
        if (SceneObject* object = o.Get()) object->SetActive(show);  // destroyed ones are skipped
    }
}

void GamePlayManager::ApplyDayLook() {
    if (mainBuildingMaterial) {
        mainBuildingMaterial->mainTexture = Atlas(mainBuildingAtlasDay, "Misc/MainBuildingAtlasDay");
        // The day look uses the cheap shader at every graphics level.
        mainBuildingMaterial->SetShader(engine::Shader::Find(kCheapShader));
    }
    ShowNightObjects(false);
}

void GamePlayManager::ApplyNightLook() {
    if (mainBuildingMaterial) {
        mainBuildingMaterial->mainTexture = Atlas(mainBuildingAtlasNight, "Misc/MainBuildingAtlasNight");
        // The self-illuminated shader keeps the buildings visible when there is little light.
        // ApplyDayLook must undo both the texture and the shader.
        mainBuildingMaterial->SetShader(engine::Shader::Find(kNightShader));
    }
    ShowNightObjects(true);
}

void GamePlayManager::Update() {
    sky::DayNightSky* s = sky.Get();
    if (s) TheManager::theGameHour = s->GetHour();
    engine::Light* sun = directionalLight.Get();
    engine::LensFlare* flare = directinalLightLensFlare.Get();
    if (sun && flare) flare->color = sun->color;

    // nightTime makes each change run once instead of every frame. Night and day are asked
    // separately, so an hour that is neither would keep the present look.
    if (s && s->IsNight() && !nightTime) {
        ApplyNightLook();
        if (flare) flare->brightness = 0.2f;
        nightTime = true;
    } else if (s && s->IsDay() && nightTime) {
        ApplyDayLook();
        if (flare) flare->brightness = 0.7f;
        nightTime = false;
    }

    if (!calculateLightingPoints) return;
    // Larger than any map distance, so without a car or points the results fall to their far
    // limits: night light 0.3 before the multiplier and headlight range 140.
    float d = 1000000.0f;  // m
    if (SceneObject* car = TheManager::carObject.Get()) {
        const engine::Vec3 at = car->transform().GetPosition();
        for (const ObjectRef& point : lightingPoints) {
            if (SceneObject* p = point.Get())
                d = std::min(d, glm::distance(at, p->transform().GetPosition()));
        }
    }
    // The night light grows as the car nears a lighting point: 400 m gives 0.2, raised to 0.3; 200
    // m gives 0.4; 100 m gives 0.8, cut to 0.6.
    const float night = Mathf::Clamp(80.0f / d, 0.3f, 0.6f) * lightMultiplier;
    if (s) {
        s->nightLightIntensity = night;
        s->nightAmbientMultiplier = night;
    }
    // The headlights work the other way round: they reach 80 near a lighting point and up to 140
    // far from one.
    if (engine::Light* head = TheManager::headLight.Get()) head->range = Mathf::Clamp(d, 80.0f, 140.0f);
    if (vehicle::CarController* car = vpk_controller.Get(); car && sun) car->lightStrength = sun->intensity;
}
