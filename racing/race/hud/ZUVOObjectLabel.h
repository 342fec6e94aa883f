#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/canvas/Rect.h"
#include "platform/engine/Ref.h"

namespace engine {
class Camera;
class TextMesh;
class Transform;
}  // namespace engine
class ZUVOCarControllerAI;

// A name label riding on a car: the driver's name, optionally after its place, turned the way the
// camera looks, and hidden on the car the player looks from. It keeps its letters between a smallest
// and a largest height on screen whatever the car's distance, and fades where the HUD is drawn over it.
class ZUVOObjectLabel : public engine::Component {
    KESTREL_COMPONENT(ZUVOObjectLabel, engine::Component)
public:
    bool useMainCamera = true;
    engine::Ref<engine::Camera> cameraToUse;
    bool addCarPos = false;
    bool enableForPlayerCar = false;
    engine::Ref<engine::Camera> cam;
    engine::Ref<engine::Transform> thisTransform;
    engine::Ref<engine::Transform> camTransform;
    engine::Ref<engine::TextMesh> text;
    engine::Ref<ZUVOCarControllerAI> AI;
    int lastRacePosition = 0;
    // Height of the text on screen, as parts of the screen height; 0 leaves the size as the label's
    // own at every distance.
    float minScreenHeight = 0.0f;
    float maxScreenHeight = 0.0f;
    // Opacity while the label lies under a HUD element, reached over `fadeTime` seconds (game time).
    float hudAlpha = 1.0f;
    float fadeTime = 0.25f;  // s

    void Start() override;
    void LateUpdate() override;

    // The label's scale that brings text `textHeight` metres tall at `distance` metres from a camera
    // with vertical field of view `fovDegrees` into the screen-height band; 1 inside it.
    static float ScaleForDistance(float textHeight, float distance, float fovDegrees, float minScreenHeight,
                                  float maxScreenHeight);
    // The label's screen rectangle (pixels, y down) of the last frame; empty when off screen.
    engine::Rect ScreenRect() const { return screenRect_; }
    float CurrentAlpha() const { return alpha_; }

private:
    void SizeAndFade();

    engine::Rect screenRect_;
    float alpha_ = 1.0f;
    float baseAlpha_ = 1.0f;
    engine::Vec3 baseScale_{1.0f};
};
