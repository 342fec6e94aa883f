#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/render/Light.h"

namespace sky {

// The sky and day-night cycle: a game hour that may run on, the sun light's direction, colour and
// intensity, the ambient light and the sky colours drawn behind the scene. Day is from sunrise to sunset.
class DayNightSky : public engine::Component {
    KESTREL_COMPONENT(DayNightSky, engine::Component)
public:
    float hour = 12.0f;           // 0..24
    float dayLengthMinutes = 0.0f;  // real minutes for 24 game hours; 0 stops the clock
    float sunrise = 6.0f, sunset = 18.5f;  // hours
    float dayLightIntensity = 1.0f;
    float nightLightIntensity = 0.25f;
    float dayAmbientMultiplier = 1.0f;
    float nightAmbientMultiplier = 0.5f;
    float sunAzimuth = 30.0f;  // degrees about y of the sun's path
    engine::Ref<engine::Light> sun;  // none: the first directional light of the scene
    engine::Ref<engine::LensFlare> sunFlare;

    float GetHour() const { return hour; }
    void SetHour(float h);  // wrapped into 0..24
    bool IsDay() const;
    bool IsNight() const { return !IsDay(); }
    // The sun light's colour and intensity at the current hour.
    engine::Color SunColor() const;
    float SunIntensity() const;
    engine::Color AmbientColor() const;
    // The direction sunlight travels (towards the ground by day); the moon's by night.
    engine::Vec3 LightDirection() const;

    void Start() override;
    void Update() override;
    // Writes the look of the current hour into the sun, the ambient light and the sky.
    void Apply();

private:
    float DayFactor() const;  // 0 night .. 1 full day, soft around sunrise and sunset
};

}  // namespace sky
