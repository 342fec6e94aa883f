/*
 * Sets the clock of a day-night component and reads back what it does to the sun light and the
 * global render settings. Lighting is checked after a frame has run, while the hour and the day or
 * night state are read straight after SetHour.
 */
#include "platform/sky/DayNightSky.h"

#include "platform/engine/render/RenderSettings.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

TEST_F(EngineTest, TheSkyTurnsDayIntoNightAndLightsTheScene) {
    auto* sun = SceneObject::Create("Sun")->AddComponent<Light>();
    auto* s = SceneObject::Create("Sky")->AddComponent<sky::DayNightSky>();
    s->sun = Ref<Light>(sun);
    // Day includes 6.0 and ends before 18.5, so the samples sit close to both borders.
    struct Case {
        float hour;
        bool day;
    } cases[] = {{5.9f, false}, {6.0f, true}, {12.0f, true}, {18.4f, true}, {18.5f, false}, {0.0f, false}};
    for (const Case& c : cases) {
        s->SetHour(c.hour);
        EXPECT_EQ(s->IsDay(), c.day) << c.hour;
        EXPECT_NE(s->IsNight(), c.day);
    }
    s->SetHour(12.0f);
    Frames(1);
    const float noon = sun->intensity;
    EXPECT_NEAR(noon, s->dayLightIntensity, 1e-4f);
    EXPECT_LT(sun->transform()->Forward().y, -0.8f) << "the noon sun shines down";
    const Color dayAmbient = RenderSettings::ambientLight;
    s->SetHour(23.0f);
    Frames(1);
    EXPECT_NEAR(sun->intensity, s->nightLightIntensity, 1e-4f);
    EXPECT_LT(RenderSettings::ambientLight.r, dayAmbient.r);
    EXPECT_LT(RenderSettings::sky.top.b, 0.2f) << "a dark sky at night";
    EXPECT_GT(sun->color.b, sun->color.r) << "moonlight is blue";

    // Hours wrap round 24 in both directions: 25.5 - 24 = 1.5 and -1 + 24 = 23.
    s->SetHour(25.5f);
    EXPECT_FLOAT_EQ(s->GetHour(), 1.5f);
    s->SetHour(-1.0f);
    EXPECT_FLOAT_EQ(s->GetHour(), 23.0f);

    // A running clock: 24 game hours in one real minute.
    s->dayLengthMinutes = 1.0f;
    s->SetHour(10.0f);
    Seconds(2.5f);
    // 24 hours in 60 s is 0.4 hours a second, so 2.5 s adds one hour to 10.
    EXPECT_NEAR(s->GetHour(), 11.0f, 0.02f);
}
