/*
 * Keeps a text label above a car readable: it names the driver, faces the camera, stays within a
 * range of screen heights and fades where HUD elements cover it. Start collects the text, car and
 * camera and records the original scale and alpha. LateUpdate then settles visibility and wording
 * before SizeAndFade measures the text, since both affect the result. Scale and alpha are worked
 * out from the recorded originals, so the adjustments don't build up from frame to frame.
 */
#include "racing/race/hud/ZUVOObjectLabel.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/canvas/DrawList.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/TextMesh.h"
#include "racing/ai/driver/ZUVOCarControllerAI.h"
#include "racing/race/standings/ZUVOStatistics.h"

using engine::Ref;
using L = ZUVOObjectLabel;

KESTREL_REGISTER(ZUVOObjectLabel) {
    KESTREL_FIELDS(L, useMainCamera, cameraToUse, addCarPos, enableForPlayerCar, cam, thisTransform,
                   camTransform, text);
    KESTREL_FIELDS(L, AI, lastRacePosition, minScreenHeight, maxScreenHeight, hudAlpha, fadeTime);
    KESTREL_METHODS(L, CurrentAlpha);
}

void ZUVOObjectLabel::Start() {
    text = Ref<engine::TextMesh>(GetComponent<engine::TextMesh>());
    // The driver component is looked for on the topmost object, so the label may hang at any depth
    // below the car.
    AI = Ref<ZUVOCarControllerAI>(transform()->Root()->gameObject()->GetComponent<ZUVOCarControllerAI>());
    thisTransform = Ref<engine::Transform>(transform());
    baseScale_ = transform()->GetLocalScale();
    if (text) baseAlpha_ = text->color.a;
    cam = useMainCamera ? Ref<engine::Camera>(engine::Camera::main()) : cameraToUse;
    // Without a camera the name is not filled in here, and SizeAndFade returns early each frame.
    if (!cam) return;
    camTransform = Ref<engine::Transform>(cam->transform());
    if (AI && text) text->text = AI->GetDriverName();
    if (!enableForPlayerCar && text && AI && ZUVOStatistics::GetCurrentCar() == AI.Get())
        text->SetEnabled(false);
}

float ZUVOObjectLabel::ScaleForDistance(float textHeight, float distance, float fovDegrees, float minScreenHeight,
                                        float maxScreenHeight) {
    if (textHeight <= 0.0f || distance <= 0.0f || fovDegrees <= 0.0f) return 1.0f;
    const float viewHeight = 2.0f * distance * std::tan(glm::radians(fovDegrees) * 0.5f);  // m seen at that distance
    const float share = textHeight / viewHeight;
    float wanted = share;
    // The upper limit is applied first, so the lower one wins if they conflict; zero switches a
    // limit off. A 0.5 m text 50 m away at 60 degrees fills 0.0087 of the view, so a minimum of
    // 0.02 returns a scale of about 2.3.
    if (maxScreenHeight > 0.0f) wanted = std::min(wanted, maxScreenHeight);
    if (minScreenHeight > 0.0f) wanted = std::max(wanted, minScreenHeight);
    return wanted / share;
}

// After the camera moved this frame, so the label faces where it looks now.
void ZUVOObjectLabel::LateUpdate() {
    if (text) {
        const bool hide =
            AI && !enableForPlayerCar && IsEnabled() && ZUVOStatistics::GetCurrentCar() == AI.Get();
        // Visibility is decided anew each frame, so a text disabled elsewhere is switched on again
        // unless this test hides it.
        if (hide)
            text->SetEnabled(false);
        else if (!text->IsEnabled())
            text->SetEnabled(true);
    }
    // The text is rebuilt only when the position changes, giving for example "3 " followed by the
    // driver's name.
    if (addCarPos && AI && text && AI->racePosition != lastRacePosition) {
        text->text = std::to_string(AI->racePosition) + " " + AI->GetDriverName();
        lastRacePosition = AI->racePosition;
    }
    if (camTransform) transform()->SetRotation(camTransform->GetRotation());
    SizeAndFade();
}

void ZUVOObjectLabel::SizeAndFade() {
    // Cleared first, so each early return below leaves an empty rectangle instead of last frame's.
    screenRect_ = engine::Rect();
    const engine::Camera* camera = cam.Get();
    engine::TextMesh* mesh = text.Get();
    if (!camera || !mesh || !mesh->IsEnabled() || camera->orthographic) return;
    const engine::Bounds local = mesh->BuildMesh().GetBounds();
    const engine::Vec3 at = transform()->GetPosition();
    // Depth along the view direction, not the straight-line distance, because perspective size
    // depends on depth alone.
    const float distance = glm::dot(at - camera->transform()->GetPosition(), camera->transform()->Forward());
    if (distance <= camera->nearClipPlane) return;  // behind the camera: nothing on screen
    const engine::Transform* parent = transform()->Parent();
    const engine::Vec3 parentScale = parent ? parent->GetLossyScale() : engine::Vec3(1.0f);
    const float parentY = std::abs(parentScale.y) > 1e-6f ? std::abs(parentScale.y) : 1.0f;
    // Uses the original scale, not the present one, which already holds last frame's correction.
    // The parent's scale is included because it also enlarges the text.
    const float textHeight = local.Size().y * std::abs(baseScale_.y) * parentY;
    if (minScreenHeight > 0.0f || maxScreenHeight > 0.0f) {
        const float s = ScaleForDistance(textHeight, distance, camera->fieldOfView, minScreenHeight, maxScreenHeight);
        transform()->SetLocalScale(baseScale_ * s);
    }
    // Where the label lands on screen, y counted from the top as the HUD's pictures are.
    const float h = static_cast<float>(camera->PixelHeight());
    // Read after the scale was set above, so the rectangle matches the size the label has now.
    const engine::Vec3 lossy = transform()->GetLossyScale();
    const float pixelsPerMetre = h / (2.0f * distance * std::tan(glm::radians(camera->fieldOfView) * 0.5f));
    const engine::Vec3 centre = camera->WorldToScreenPoint(at + transform()->GetRotation() *
                                                                   (local.center * lossy));
    const float w = local.Size().x * std::abs(lossy.x) * pixelsPerMetre;
    const float ht = local.Size().y * std::abs(lossy.y) * pixelsPerMetre;
    screenRect_ = engine::Rect(centre.x - w * 0.5f, h - centre.y - ht * 0.5f, w, ht);
    // Under the HUD the label gives way, so the HUD stays readable over a car close by.
    bool underHud = false;
    // A hudAlpha of 1 or more would not dim anything, so the search through the canvas items is
    // skipped.
    if (hudAlpha < 1.0f) {
        for (const engine::DrawnItem& item : engine::Canvas2D::Presented().Items()) {
            if (item.visible && item.color.a > 0.0f && item.rect.Overlaps(screenRect_)) {
                underHud = true;
                break;
            }
        }
    }
    const float target = underHud ? hudAlpha : 1.0f;
    // fadeTime is the time for a full change of 1: at 0.5 s, a frame of 0.02 s moves alpha_ by
    // 0.04. Zero makes the change at once.
    const float step = fadeTime > 0.0f ? engine::Time::DeltaTime() / fadeTime : 1.0f;
    // The limits stop the value at the target, so it doesn't swing around it.
    alpha_ = alpha_ < target ? std::min(target, alpha_ + step) : std::max(target, alpha_ - step);
    mesh->color.a = baseAlpha_ * alpha_;
}
