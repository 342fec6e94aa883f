/*
 * Turns the game hour into the look of the sky: the light's direction, colour and strength, the
 * ambient light and the sky gradient. Update moves the hour on through SetHour, then Apply reads
 * it back through the const methods and writes the scene light and the global RenderSettings.
 * IsDay switches sharply between sun and moon, while DayFactor blends softly across the same
 * moments.
 */
#include "platform/sky/DayNightSky.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/render/RenderSettings.h"

namespace sky {

using engine::Color;
using engine::Vec3;

KESTREL_REGISTER(DayNightSky) {
    KESTREL_FIELDS(DayNightSky, hour, dayLengthMinutes, sunrise, sunset, dayLightIntensity,
                   nightLightIntensity, dayAmbientMultiplier, nightAmbientMultiplier, sunAzimuth, sun,
                   sunFlare);
    KESTREL_METHODS(DayNightSky, SetHour, GetHour, IsDay, IsNight);
}

namespace {
Color Mix(Color a, Color b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}
const Color kNoon{1.0f, 0.96f, 0.88f, 1.0f};
const Color kLow{1.0f, 0.55f, 0.3f, 1.0f};
const Color kMoon{0.55f, 0.62f, 0.85f, 1.0f};
}  // namespace

// fmod keeps the sign, so -1 stays -1 and has 24 added to give 23, while 25 becomes 1. NaN or
// infinity is refused because it would stay in hour through every later Update.
void DayNightSky::SetHour(float h) {
    if (!std::isfinite(h)) {
        engine::Log::Error("DayNightSky: refusing hour " + std::to_string(h));
        return;
    }
    hour = std::fmod(h, 24.0f);
    if (hour < 0.0f) hour += 24.0f;
}

bool DayNightSky::IsDay() const {
    return hour >= sunrise && hour < sunset;
}

// With sunrise at 6 the rise gives 0 at 5.5, 0.5 at 6 and 1 at 6.5; the fall mirrors it around
// sunset. The smaller of the two wins, so both ends of the day bring it down.
float DayNightSky::DayFactor() const {
    // One hour of twilight on each side of sunrise and sunset.
    const float up = std::clamp((hour - (sunrise - 0.5f)) / 1.0f, 0.0f, 1.0f);
    const float down = std::clamp(((sunset + 0.5f) - hour) / 1.0f, 0.0f, 1.0f);
    return std::min(up, down);
}

Vec3 DayNightSky::LightDirection() const {
    float elevation;  // of the light source, degrees
    if (IsDay()) {
        const float t = (hour - sunrise) / std::max(0.1f, sunset - sunrise);
        elevation = std::sin(t * engine::Mathf::kPi) * 70.0f + 2.0f;
    } else {
        // Hours after midnight get 24 added, so the night is one unbroken stretch: with sunset
        // 18.5 and sunrise 6, hour 0 is 5.5 hours into 11.5, t is about 0.48 and the moon is near
        // its top of 60 degrees.
        float nightLength = 24.0f - (sunset - sunrise);
        float t = (hour >= sunset ? hour - sunset : hour + 24.0f - sunset) / std::max(0.1f, nightLength);
        elevation = std::sin(t * engine::Mathf::kPi) * 50.0f + 10.0f;  // the moon
    }
    const float e = elevation * engine::Mathf::kDeg2Rad, a = sunAzimuth * engine::Mathf::kDeg2Rad;
    const Vec3 toLight(std::cos(e) * std::sin(a), std::sin(e), std::cos(e) * std::cos(a));
    return -toLight;
}

Color DayNightSky::SunColor() const {
    if (!IsDay()) return kMoon;
    const float t = (hour - sunrise) / std::max(0.1f, sunset - sunrise);
    const float height = std::sin(t * engine::Mathf::kPi);
    return Mix(kLow, kNoon, height * 1.6f);
}

float DayNightSky::SunIntensity() const {
    return nightLightIntensity + (dayLightIntensity - nightLightIntensity) * DayFactor();
}

Color DayNightSky::AmbientColor() const {
    const Color day{0.42f, 0.45f, 0.5f, 1.0f}, night{0.08f, 0.1f, 0.16f, 1.0f};
    const float f = DayFactor();
    Color c = Mix(night * nightAmbientMultiplier, day * dayAmbientMultiplier, f);
    c.a = 1.0f;
    return c;
}

void DayNightSky::Start() {
    SetHour(hour);
    Apply();
}

void DayNightSky::Update() {
    // At 24 minutes a day, 60 real seconds add 60 * 24 / 1440 = 1 hour.
    if (dayLengthMinutes > 0.0f)
        SetHour(hour + engine::Time::DeltaTime() * 24.0f / (dayLengthMinutes * 60.0f));
    Apply();
}

void DayNightSky::Apply() {
    engine::Light* light = sun.Get();
    if (!light) {
        // The light found here is not stored in sun, so the search repeats on each Apply while sun
        // is empty.
        for (engine::Light* l : engine::SceneObject::FindObjectsOfType<engine::Light>())
            if (l->type == engine::LightType::Directional) {
                light = l;
                break;
            }
    }
    const Vec3 dir = LightDirection();
    if (light) {
        light->transform()->SetRotation(engine::QuatOps::LookRotation(dir));
        light->color = SunColor();
        light->intensity = SunIntensity();
        engine::RenderSettings::sun = engine::Ref<engine::Light>(light);
    }
    if (engine::LensFlare* flare = sunFlare.Get()) flare->color = SunColor();
    engine::RenderSettings::ambientLight = AmbientColor();
    const float f = DayFactor();
    engine::SkyData& s = engine::RenderSettings::sky;
    s.top = Mix(Color(0.02f, 0.03f, 0.08f, 1.0f), Color(0.22f, 0.45f, 0.85f, 1.0f), f);
    // 1 at sunrise, 0 once the sine reaches a third. Scaled by DayFactor, it tints the horizon
    // halfway to orange at sunrise itself.
    const float dusk =
        IsDay() ? std::max(0.0f, 1.0f - std::sin((hour - sunrise) / std::max(0.1f, sunset - sunrise) *
                                                 engine::Mathf::kPi) *
                                            3.0f)
                : 0.0f;
    s.horizon = Mix(Mix(Color(0.05f, 0.07f, 0.14f, 1.0f), Color(0.7f, 0.8f, 0.95f, 1.0f), f),
                    Color(0.95f, 0.55f, 0.35f, 1.0f), dusk * f);
    s.ground = Mix(Color(0.03f, 0.03f, 0.04f, 1.0f), Color(0.35f, 0.33f, 0.3f, 1.0f), f);
    s.sunDirection = dir;
    s.sunColor = IsDay() ? SunColor() : kMoon * 0.6f;
    s.sunSize = IsDay() ? 0.03f : 0.02f;
}

}  // namespace sky
