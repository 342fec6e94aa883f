#include "racing/race/hud/ZUVOObjectLabel.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/TextMesh.h"
#include "racing/ai/driver/ZUVOCarControllerAI.h"
#include "racing/race/standings/ZUVOStatistics.h"

using engine::Ref;
using L = ZUVOObjectLabel;

KESTREL_REGISTER(ZUVOObjectLabel) {
    KESTREL_FIELDS(L, useMainCamera, cameraToUse, addCarPos, enableForPlayerCar, cam, thisTransform,
                   camTransform, text);
    KESTREL_FIELDS(L, AI, lastRacePosition);
}

void ZUVOObjectLabel::Start() {
    text = Ref<engine::TextMesh>(GetComponent<engine::TextMesh>());
    AI = Ref<ZUVOCarControllerAI>(transform()->Root()->gameObject()->GetComponent<ZUVOCarControllerAI>());
    thisTransform = Ref<engine::Transform>(transform());
    cam = useMainCamera ? Ref<engine::Camera>(engine::Camera::main()) : cameraToUse;
    if (!cam) return;
    camTransform = Ref<engine::Transform>(cam->transform());
    if (AI && text) text->text = AI->GetDriverName();
    if (!enableForPlayerCar && text && AI && ZUVOStatistics::GetCurrentCar() == AI.Get())
        text->SetEnabled(false);
}

// After the camera moved this frame, so the label faces where it looks now.
void ZUVOObjectLabel::LateUpdate() {
    if (text) {
        const bool hide =
            AI && !enableForPlayerCar && IsEnabled() && ZUVOStatistics::GetCurrentCar() == AI.Get();
        if (hide)
            text->SetEnabled(false);
        else if (!text->IsEnabled())
            text->SetEnabled(true);
    }
    if (addCarPos && AI && text && AI->racePosition != lastRacePosition) {
        text->text = std::to_string(AI->racePosition) + " " + AI->GetDriverName();
        lastRacePosition = AI->racePosition;
    }
    if (camTransform) transform()->SetRotation(camTransform->GetRotation());
}
