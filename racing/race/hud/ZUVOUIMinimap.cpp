/*
 * Places the map picture and one icon per racer on a UI panel. BuildBlips makes the list, with the
 * map at index 0 and racer i - 1 at index i, and runs at Start and again after each race restart.
 * Each racer gets a dummy transform; in the two positional modes LateUpdate copies the car's place
 * and heading to it, then works out the icon's place relative to mapTarget. The strip modes use
 * lap progress instead.
 */
#include "racing/race/hud/ZUVOUIMinimap.h"

#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/RectTransform.h"
#include "racing/ai/driver/ZUVOCarControllerAI.h"
#include "racing/race/standings/ZUVOStatistics.h"

using engine::Ref;
using engine::Vec2;
using engine::Vec3;
using M = ZUVOUIMinimap;

KESTREL_REGISTER(ZUVOUIMinimap) {
    KESTREL_FIELDS(M, mapTarget, zoomLevel, mapImage, playerIcon, opponentIcon, mapLimitsOffsetPercentage,
                   keepInside, lockScale);
    KESTREL_FIELDS(M, lockRotation, minScale, currentScale, minimapType, mapRect, XRotation, YRotation);
    KESTREL_METHODS(M, BlipsNull, BlipsLength, BuildBlips, BlipPosition);
}

void ZUVOUIMinimap::Start() {
    mapRect = Ref<ui::RectTransform>(GetComponent<ui::RectTransform>());
    if (!mapRect) {
        engine::Log::Error("The minimap " + gameObject()->GetName() +
                           " needs a UI panel (a rect transform) as its main object; it is switched off");
        SetEnabled(false);
        return;
    }
    // The blips are built before the restart hook is added, so the first build does not depend on
    // a restart event.
    BuildBlips();
    const Ref<M> self(this);
    restartHook_ = ZUVOStatistics::onRaceRestarted.Add([self] {
        if (self) self->BuildBlips();
    });
}

void ZUVOUIMinimap::OnDestroy() {
    // A zero handle means Start never got as far as adding the hook, so there is nothing to
    // remove.
    if (restartHook_) ZUVOStatistics::onRaceRestarted.Remove(restartHook_);
    restartHook_ = 0;
}

void ZUVOUIMinimap::BuildBlips() {
    for (Blip& blip : blips) {
        // Only the cloned racer icons are destroyed; the map blip points at mapImage, which is
        // reused by the next build.
        if (!blip.imMap && blip.myRectTransform)
            engine::SceneObject::Destroy(blip.myRectTransform->gameObject());
    }
    // Cleared before the early return, so without statistics the list is empty rather than full of
    // destroyed icons.
    blips.clear();
    ZUVOStatistics* stats = ZUVOStatistics::Instance();
    if (!stats || !mapRect) return;
    const auto& racers = stats->GetAllDriversList();
    // Created once and reused as the parent of the dummies on later builds.
    if (!container_)
        container_ =
            Ref<engine::SceneObject>(engine::SceneObject::Create(gameObject()->GetName() + "_Dummy Targets"));
    engine::Transform* holder = &container_->transform();
    blips.resize(racers.size() + 1);
    if (!mapTarget) {
        engine::SceneObject* dummy = engine::SceneObject::Create("Dummy_Main_Minimap_Target");
        dummy->transform().SetParent(holder, false);
        mapTarget = Ref<engine::Transform>(&dummy->transform());
    }
    blips[0].target = mapTarget;
    blips[0].imMap = true;
    blips[0].myRectTransform = mapImage;
    for (size_t i = 1; i < blips.size(); ++i) {
        Blip& blip = blips[i];
        ZUVOCarControllerAI* car = racers[i - 1].Get();
        engine::SceneObject* dummy = engine::SceneObject::Create("Dummy_Minimap_Target" + std::to_string(i));
        dummy->transform().SetParent(holder, false);
        blip.target = Ref<engine::Transform>(&dummy->transform());
        blip.carReference = racers[i - 1];
        blip.originalTargetTransform = Ref<engine::Transform>(car ? car->transform() : nullptr);
        // An empty racer entry gets the opponent icon, but has no transform to follow.
        const ui::RectTransform* icon = car && car->isPlayer ? playerIcon.Get() : opponentIcon.Get();
        // Outside Static mode the player's dummy becomes the reference point of the map; with
        // several players the last one in the list wins.
        if (car && car->isPlayer && minimapType != MinimapType::Static) mapTarget = blip.target;
        // Without an icon template the blip stays in the list, which keeps the indices matched to
        // the racers, and LateUpdate skips it.
        if (!icon) continue;
        engine::SceneObject* clone = engine::Instantiate(icon->gameObject(), mapRect->transform(), false);
        // The templates are hidden at the end of a build, so clones made on a rebuild must be
        // switched on.
        clone->SetActive(true);
        clone->transform().SetLocalRotation(engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
        blip.myRectTransform = Ref<ui::RectTransform>(clone->GetComponent<ui::RectTransform>());
    }
    // Set again because the loop may have replaced mapTarget with the player's dummy.
    blips[0].target = mapTarget;
    if (mapImage) {
        mapImage->gameObject()->SetActive(true);
        mapImage->transform()->SetLocalRotation(engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
    // Hidden only after cloning; from here on the templates serve just as sources for the racer
    // icons.
    for (const auto& icon : {playerIcon, opponentIcon}) {
        if (icon) icon->gameObject()->SetActive(false);
    }
}

Vec2 ZUVOUIMinimap::BlipPosition(int index) const {
    // A bad index or a blip without an icon gives (0, 0), which a caller cannot tell from an icon
    // at the origin.
    if (index < 0 || index >= static_cast<int>(blips.size()) ||
        !blips[static_cast<size_t>(index)].myRectTransform)
        return Vec2(0.0f);
    return Vec2(blips[static_cast<size_t>(index)].myRectTransform->transform()->GetLocalPosition());
}

void ZUVOUIMinimap::LateUpdate() {
    engine::Transform* map = mapTarget.Get();
    if (!map || !mapRect) return;
    const Vec3 right = map->Right(), forward = map->Forward();
    // The target's axes on the ground plane, read once so that every icon in this frame is turned
    // by the same amount.
    XRotation = Vec2(right.x, -right.z);
    YRotation = Vec2(-forward.x, forward.z);
    const ZUVOCarControllerAI* current = ZUVOStatistics::GetCurrentCar();
    const engine::Rect panel = mapRect->GetRect();
    ui::RectTransform* currentIcon = nullptr;
    for (Blip& blip : blips) {
        engine::Transform* target = blip.target.Get();
        ui::RectTransform* icon = blip.myRectTransform.Get();
        if (!target || !icon) continue;
        const ZUVOCarControllerAI* car = blip.carReference.Get();
        // The test of current keeps the map blip, whose car is null, from matching when there is
        // no current car.
        const bool isCurrent = current && car == current;
        const bool positional =
            minimapType == MinimapType::Static || minimapType == MinimapType::Player_centered;
        if (positional && car && blip.originalTargetTransform) {
            target->SetPosition(blip.originalTargetTransform->GetPosition());
            // Only the heading is copied, so a car's pitch and roll do not tilt its dummy.
            target->SetRotation(
                engine::QuatOps::Euler(0.0f, blip.originalTargetTransform->GetEulerAngles().y, 0.0f));
        }
        // Starts from the present position, so a blip that no case moves, such as the map in a
        // strip mode, stays put.
        Vec2 p = Vec2(icon->transform()->GetLocalPosition());
        const Vec3 d = map->GetPosition() - target->GetPosition();
        switch (minimapType) {
            case MinimapType::Static:
                p = Vec2(d.x, d.z) * zoomLevel;
                break;
            case MinimapType::Line_Horizontal:
            case MinimapType::Line_Vertical: {
                if (!car) break;
                const float share = std::clamp(car->GetLapCompletionPercentage(), 0.0f, 1.0f);
                // With panel.x -100, width 200 and a quarter of the lap done, the icon sits at
                // -100 + 200 * 0.25 = -50.
                if (minimapType == MinimapType::Line_Horizontal)
                    p = Vec2(panel.x + panel.width * share, 0.0f);
                else
                    p = Vec2(0.0f, panel.y + panel.height * share);
                break;
            }
            case MinimapType::Player_centered: {
                // With axes right (1, 0, 0) and forward (0, 0, 1), a target at z 10 seen from the
                // origin gives d.z = -10, so at zoom 8 the icon goes to (0, -80).
                p = Vec2(d.x * XRotation.x + d.z * XRotation.y, d.x * YRotation.x + d.z * YRotation.y) *
                    zoomLevel;
                if (keepInside && car) {
                    // Half of a 200 wide panel at 0.95 keeps car icons within -95 to 95; each axis
                    // is clamped on its own, and the map picture is exempt.
                    const float hx = panel.width * 0.5f * mapLimitsOffsetPercentage;
                    const float hy = panel.height * 0.5f * mapLimitsOffsetPercentage;
                    p = Vec2(std::clamp(p.x, -hx, hx), std::clamp(p.y, -hy, hy));
                }
                // lockRotation holds only the car icons; the map picture is still given its angle.
                if (!lockRotation || blip.imMap) {
                    const float turn = map->GetEulerAngles().y - target->GetEulerAngles().y;
                    icon->transform()->SetLocalEulerAngles(Vec3(0.0f, 0.0f, turn));
                }
                break;
            }
        }
        if (!lockScale) {
            // The car scales are lower bounds: at zoom 6 with the default settings the current car
            // gets 7 and the others 6, while at zoom 8 all get 8.
            const float scale =
                blip.imMap ? zoomLevel : std::max(isCurrent ? currentScale : minScale, zoomLevel);
            icon->transform()->SetLocalScale(Vec3(scale, scale, 1.0f));
        }
        if (isCurrent) currentIcon = icon;
        icon->transform()->SetLocalPosition(Vec3(p, 0.0f));
    }
    // Moved after the loop to the end of its siblings, and left out when the current car has no
    // icon.
    if (currentIcon) currentIcon->transform()->SetAsLastSibling();
}
