// The minimap, the full map, its challenge cursors with their heat, and the locked-area panel.
#include <array>

#include "core/Keys.h"
#include "core/TheManager.h"
#include "freeroam/EventProperties.h"
#include "freeroam/MapCursors.h"
#include "freeroam/MenuController.h"
#include "freeroam/SceneHelpers.h"
#include "platform/engine/AssetStore.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/render/Camera.h"
#include "platform/vehicle/CarController.h"
#include "platform/widgets/WidgetCenterOnChild.h"
#include "platform/widgets/WidgetLabel.h"
#include "platform/widgets/WidgetScrollView.h"

using engine::SceneObject;
using scene_helpers::SetActive;
using scene_helpers::SetText;

namespace {

using ChallengeList = std::vector<engine::Ref<SceneObject>> EventKeeper::*;

// The challenge lists in the order the maps walk them, with each kind's cursor and whether it shows heat.
struct CursorKind {
    ChallengeList list;
    const char* asset;
    bool heat;
};
constexpr std::array<CursorKind, 5> kCursorKinds = {{
    {&EventKeeper::parkours, "MenuObjects/ParkourCursor", true},
    {&EventKeeper::timeTrials, "MenuObjects/TimeTrialCursor", true},
    {&EventKeeper::speedCameras, "MenuObjects/SpeedCameraCursor", false},
    {&EventKeeper::streetShows, "MenuObjects/StreetShowCursor", true},
    {&EventKeeper::driftExtremes, "MenuObjects/DriftXCursor", true},
}};

// A world point on either map: (x, y, z) sits at (-x, -z) in a cursor layer.
engine::Vec3 MapPosition(engine::Vec3 world) {
    return engine::Vec3(-world.x, -world.z, 0.0f);
}

bool Completed(const EventProperties& event) {
    return engine::Prefs::GetInt(event.CompletionKey()) == 1;
}

// Destroys every child at once: they leave the parent now, so a count made next sees only new ones.
void DestroyChildren(SceneObject* parent) {
    if (!parent) return;
    std::vector<engine::Transform*> children = parent->transform().Children();
    for (engine::Transform* child : children) {
        child->SetParent(nullptr, true);
        SceneObject::Destroy(child->gameObject());
    }
}

void ShowHeatOn(SceneObject* cursor, int winCash) {
    if (auto* props = cursor ? cursor->GetComponent<CursorProperties>() : nullptr)
        props->ShowHeat(TheManager::currentChallengeHeat(winCash));
}

// The top bar, the map and the like come in from transparent with their own fade.
void FadeIn(SceneObject* o) {
    if (!o) return;
    scene_helpers::SetAlpha(o, 0.0f);
    o->SetActive(true);
    TheManager::AlphaTweener(o);
}

EventKeeper* KeeperOf(const engine::Ref<SceneObject>& set) {
    return set ? set->GetComponent<EventKeeper>() : nullptr;
}

}  // namespace

// ---- Cursors ----------------------------------------------------------------------------------------

void MenuController::MakeEventCursors(EventKeeper& keeper, SceneObject* parent, bool miniMap) {
    if (!parent) return;
    for (const CursorKind& kind : kCursorKinds) {
        const std::shared_ptr<engine::Prefab> prefab = engine::AssetStore::LoadPrefab(kind.asset);
        if (!prefab) continue;  // the store has named the missing cursor
        for (const engine::Ref<SceneObject>& element : keeper.*kind.list) {
            EventProperties* event = element ? element->GetComponent<EventProperties>() : nullptr;
            if (!event || Completed(*event)) continue;
            SceneObject* cursor = engine::Instantiate(*prefab, &parent->transform());
            if (!cursor) continue;
            cursor->transform().SetLocalPosition(MapPosition(element->transform().GetPosition()));
            if (auto* props = cursor->GetComponent<CursorProperties>()) props->eventProperties = event;
            if (miniMap) {
                cursor->transform().SetLocalScale(engine::Vec3(miniMapCursorScale, miniMapCursorScale, 1.0f));
                event->cursorForMiniMap = cursor;
                if (engine::Transform* info = cursor->transform().Find("InfoButton"))
                    SceneObject::Destroy(info->gameObject());
                if (kind.heat) ShowHeatOn(cursor, event->winCash);
            } else {
                event->cursorForMap = cursor;
            }
        }
    }
}

void MenuController::ShowCursorHeat(bool miniMap) {
    EventKeeper* keeper = eventKeeper.Get();
    if (!keeper) return;
    for (const CursorKind& kind : kCursorKinds) {
        if (!kind.heat) continue;  // speed cameras take no bets
        for (const engine::Ref<SceneObject>& element : keeper->*kind.list) {
            EventProperties* event = element ? element->GetComponent<EventProperties>() : nullptr;
            if (!event || Completed(*event)) continue;
            ShowHeatOn((miniMap ? event->cursorForMiniMap : event->cursorForMap).Get(), event->winCash);
        }
    }
}

void MenuController::RecreateMiniMapObjects() {
    EventKeeper* keeper = KeeperOf(TheManager::currentEventParent);
    if (!keeper) return;  // no challenge set: the minimap keeps the cursors scene data gave it
    SceneObject* parent = miniMapEventCursorParent.Get();
    DestroyChildren(parent);
    eventKeeper = keeper;
    MakeEventCursors(*keeper, parent, true);
    miniMapCursors.clear();
    miniMapCursors.emplace_back(tuningShopMiniMapCursor ? &tuningShopMiniMapCursor->transform() : nullptr);
    miniMapCursors.emplace_back(carShopMiniMapCursor ? &carShopMiniMapCursor->transform() : nullptr);
    if (parent) {
        for (engine::Transform* child : parent->transform().Children()) miniMapCursors.emplace_back(child);
    }
    UpdateMiniMapCursors();
}

void MenuController::UpdateMiniMapCursors() {
    ShowCursorHeat(true);
}

void MenuController::UpdateMapCursors() {
    ShowCursorHeat(false);
}

void MenuController::RemoveEventCursors(EventProperties* event) {
    if (!event) return;
    if (SceneObject* cursor = event->cursorForMap.Get()) SceneObject::Destroy(cursor);
    SetActive(event->cursorForMiniMap, false);
}

// ---- The full map -----------------------------------------------------------------------------------

void MenuController::OpenMap() {
    // 1. The wallet fades in over the map; no driving meanwhile.
    scene_helpers::SetAlpha(topBarParent.Get(), 0.0f);
    UpdateTopBar();
    if (vehicle::CarController* car = vpkController.Get()) car->SetEnabled(false);
    if (mapTextureObject) TheManager::AlphaTweener(mapTextureObject.Get());
    scene_helpers::SetAlpha(mapParent.Get(), 0.0f);

    // 2.-3. The map covers the picture, so the camera goes off once it is up.
    StopCoroutine(disableCameraCo);
    disableCameraCo = StartCoroutine(DisableMainCamera(0.36f));
    map = true;
    if (SceneObject* hint = clickMapAdvisorParent.Get(); hint && hint->ActiveSelf()) {
        engine::Prefs::SetInt(Career(Keys::kClickedMap), 1);
        hint->SetActive(false);
    }

    // 4. The game stops, and the visit so far is saved. The driving screen's popups go: the locked
    // area's note closes with the map rather than lying over it.
    SetActive(eventTriggerParent, false);
    DisableLockedMapInfo();
    if (paused) SetActive(pauseParent, false);
    EnableCarSounds(false);
    SetActive(gamePlayParent, false);
    engine::Time::SetTimeScale(0.0f);
    SaveCurrentValues();

    // 5.-6.
    FadeIn(mapParent.Get());
    FadeIn(topBarParent.Get());
    if (SceneObject* car = TheManager::carObject.Get(); car && playerMapCursor) {
        const engine::Transform& t = car->transform();
        playerMapCursor->transform().SetLocalPosition(MapPosition(t.GetPosition()));
        playerMapCursor->transform().SetLocalRotation(
            engine::QuatOps::Euler(0.0f, 0.0f, -t.GetEulerAngles().y));
    }

    // 7. The cursors are built on the first opening after a new challenge set.
    if (recreateMapObjects) {
        if (EventKeeper* keeper = KeeperOf(TheManager::currentEventParent)) {
            DestroyChildren(mapEventCursorParent.Get());
            MakeEventCursors(*keeper, mapEventCursorParent.Get(), false);
        }
        recreateMapObjects = false;
    }

    // 8.
    UpdateMapCursors();
    StartCoroutine(UiCenterMap());
}

engine::Routine MenuController::UiCenterMap() {
    co_await engine::NextFrame{};
    SceneObject* view = mapPanel.Get();
    engine::Ref<widgets::WidgetCenterOnChild> centre =
        view ? view->GetComponentInChildren<widgets::WidgetCenterOnChild>(true) : nullptr;
    if (!centre || !playerMapCursor) co_return;
    centre->SetEnabled(true);
    centre->CenterOn(&playerMapCursor->transform());
    co_await engine::WaitRealSeconds{0.2f};
    if (centre) centre->SetEnabled(false);
    view = mapPanel.Get();
    if (auto* scroll = view ? view->GetComponent<widgets::WidgetScrollView>() : nullptr)
        scroll->momentumAmount = 20.0f;
}

engine::Routine MenuController::DisableMainCamera(float time) {
    co_await engine::WaitRealSeconds{time};
    if (engine::Camera* cam = TheManager::mainGamePlayCam.Get()) cam->SetEnabled(false);
}

void MenuController::CloseMap() {
    map = false;
    SetActive(mapParent, false);
    if (auto* scroll = mapPanel ? mapPanel->GetComponent<widgets::WidgetScrollView>() : nullptr) {
        scroll->momentumAmount = 0.0f;
        scroll->currentMomentum = engine::Vec3(0.0f);
    }
    if (paused) {
        SetActive(pauseParent, true);  // the pause menu's resume starts the game again
        return;
    }
    engine::Time::SetTimeScale(1.0f);
    SetActive(gamePlayParent, true);
    EnableCarSounds(true);
    if (engine::Camera* cam = TheManager::mainGamePlayCam.Get()) cam->SetEnabled(true);
    SetActive(topBarParent, false);
    ResetCarInputs();
    if (vehicle::CarController* car = vpkController.Get()) car->SetEnabled(true);
    StopCoroutine(disableCameraCo);  // a camera switch still pending never happens
}

// ---- Locked areas -----------------------------------------------------------------------------------

void MenuController::LockedMapInfo(std::string mapName) {
    if (mapName == "PORT" || mapName == "COUNTRYSIDE") {
        SetText(lockedMapInfo, "  New maps are coming soon! Wait for the next update!");
    } else if (mapName == "BUY A CAR") {
        SetText(
            lockedMapInfo,
            "  You need to buy a car to explore the rest of the world! Complete the available challenges and "
            "drive to the CAR SHOP. Remember, you are driving your TEST car right now!");
    }
    SetText(lockedMapTitle, mapName);
    FadeIn(lockedMapParent.Get());
}

void MenuController::DisableLockedMapInfo() {
    SetActive(lockedMapParent, false);
}
