/*
 * Polls the input on each Update and applies it to the demo scene's objects. Each target is
 * fetched through its reference and skipped when absent, so a partly wired scene still runs while
 * counters and angles go on changing.
 */
#include "platform/demo/DemoController.h"

#include <cmath>

#include "platform/effects/BlurEffect.h"
#include "platform/engine/AssetStore.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/input/Input.h"
#include "platform/sky/DayNightSky.h"

namespace demo {

using engine::Input;

KESTREL_REGISTER(DemoController) {
    KESTREL_FIELDS(DemoController, spinner, leaner, sparks, beeper, cameraObject, skyObject, spinSpeed, taps,
                   bursts, spinAngle, leanAngle, blurOn, motionBlurOn);
}

void DemoController::Update() {
    // Only the Began phase counts, so a held finger is one tap.
    for (const engine::Touch& t : Input::Touches())
        if (t.phase == engine::TouchPhase::Began) ++taps;

    // Scaled by frame time and wrapped: 350 degrees plus 90 * 0.2 gives 368, stored as 8. fmod
    // keeps the sign, so turning the other way gives negative angles.
    spinAngle =
        std::fmod(spinAngle + Input::GetAxis("Horizontal") * spinSpeed * engine::Time::DeltaTime(), 360.0f);
    if (engine::SceneObject* s = spinner.Get()) s->transform().SetLocalEulerAngles({0.0f, spinAngle, 0.0f});

    // Set from the current tilt, not accumulated: 0.5 gives 22.5 degrees and level gives 0.
    leanAngle = Input::Acceleration().x * 45.0f;
    if (engine::SceneObject* l = leaner.Get()) l->transform().SetLocalEulerAngles({0.0f, 0.0f, -leanAngle});

    if (Input::GetKeyDown(engine::KeyCode::Space)) {
        if (engine::ParticleSystem* ps = sparks.Get()) ps->Emit(40);
        ++bursts;
    }
    if (Input::GetKeyDown("p"))
        if (engine::AudioSource* a = beeper.Get()) a->PlayOneShot(a->clip, 0.8f);
    if (engine::SceneObject* cam = cameraObject.Get()) {
        if (Input::GetKeyDown("b")) {
            blurOn = !blurOn;
            if (auto* blur = cam->GetComponent<effects::BlurEffect>()) blur->SetEnabled(blurOn);
        }
        if (Input::GetKeyDown("m")) {
            motionBlurOn = !motionBlurOn;
            if (auto* mb = cam->GetComponent<effects::MotionBlur>()) mb->SetEnabled(motionBlurOn);
        }
    }
    if (engine::SceneObject* skyObj = skyObject.Get()) {
        if (auto* sky = skyObj->GetComponent<sky::DayNightSky>()) {
            // Asks the sky for its present state instead of keeping a flag, so the switch stays
            // right if the hour changes by other means.
            if (Input::GetKeyDown("n")) sky->SetHour(sky->IsDay() ? 22.0f : 12.0f);
        }
    }
}

}  // namespace demo
