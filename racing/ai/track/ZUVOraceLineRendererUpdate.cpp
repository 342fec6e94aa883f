/*
 * Colours one ribbon piece by comparing the followed car's speed with the corner speed at the
 * piece's own index. Start caches the renderer. Update then retints pieces ahead of the car on a
 * timer and whitens the piece just passed on every frame, both through SetColour.
 */
#include "racing/ai/track/ZUVOraceLineRendererUpdate.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/MeshRenderer.h"
#include "racing/ai/driver/ZUVOCarControllerAI.h"
#include "racing/vehicle/ZUVOCarControllInput.h"
#include "racing/vehicle/ZUVORaceState.h"

KESTREL_REGISTER(ZUVOraceLineRendererUpdate) {
    KESTREL_FIELDS(ZUVOraceLineRendererUpdate, lineRendererColor, myMaxSpeed, myNumber, startTime,
                   nextActionTime, ellapsedT);
}

float ZUVOraceLineRendererUpdate::TimerStart() const {
    return engine::Time::Now();
}

float ZUVOraceLineRendererUpdate::getEllapsedTime(float startTime1) const {
    return engine::Time::Now() - startTime1;
}

void ZUVOraceLineRendererUpdate::Start() {
    myRenderer = engine::Ref<engine::MeshRenderer>(GetComponent<engine::MeshRenderer>());
    startTime = engine::Time::Now();
}

void ZUVOraceLineRendererUpdate::SetColour(engine::Color colour) {
    if (!myRenderer) return;
    const std::shared_ptr<engine::Material> m = myRenderer->GetSharedMaterial();
    if (!m) return;
    m->SetColor("_Color", colour);
    m->SetColor("_Emission", colour);
}

void ZUVOraceLineRendererUpdate::Update() {
    const float now = engine::Time::Now();
    const ZUVOCarControllerAI* car = ZUVOCarControllerAI::followedCar.Get();
    const bool racing = ZUVORaceState::canRace && car;
    const int s = car ? car->GetCurrentWaypointS() : 0;
    ellapsedT = now - startTime;
    if (ellapsedT > nextActionTime) {
        startTime = now;
        if (engine::Time::TimeScale() != 0.0f && racing && s < myNumber && myNumber < s + 100) {
            myMaxSpeed = car->GetMaxSpeedEspec(myNumber);
            const float speed = car->GetCarInputs() ? car->GetCarInputs()->carSpeed : 0.0f;
            // Pure red at or above the corner speed, white from 2 below it: with a corner speed of
            // 30, a car at 29 gives g = 0.5.
            const float g = engine::Mathf::Clamp01((myMaxSpeed - speed) * 0.5f);
            lineRendererColor = engine::Color(1.0f, g, g, 1.0f);
            SetColour(lineRendererColor);
        }
    }
    // Among whole numbers only s - 1 passes: with the car at 40, piece 39 turns white. This sits
    // outside the timer so that a passed piece does not wait for the next refresh.
    if (racing && s - 2 < myNumber && myNumber < s) SetColour(engine::Color(1.0f));
}
