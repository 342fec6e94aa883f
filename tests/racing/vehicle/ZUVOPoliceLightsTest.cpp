#include <set>
#include <utility>
#include <vector>

#include "platform/engine/render/Material.h"
#include "platform/engine/render/MeshRenderer.h"
#include "racing/ai/driver/ZUVOCarControllerAI.h"
#include "racing/vehicle/ZUVOPoliceLights.h"
#include "tests/racing/vehicle/RacingVehicleFixture.h"

using Lamp = ZUVOPoliceLights::Lamp;

namespace {

class ZUVOPoliceLightsTest : public RacingVehicleTest {
protected:
    static bool Glows(engine::MeshRenderer* lamp) {
        return lamp->sharedMaterials[0]->GetColor("_EmissionColor") != engine::Color(0.0f);
    }
};

}  // namespace

// The pattern over one period of 0.6 s: red flashes twice in the first half, blue twice in the second;
// a siren that is off leaves both dark, unless the bar is set to flash on its own.
TEST_F(ZUVOPoliceLightsTest, LampsTakeTurnsOnTheGameClock) {
    ZUVOPoliceLights lights;
    lights.period = 0.6f;
    const std::vector<std::pair<float, Lamp>> table = {
        {0.0f, Lamp::Red},   {0.05f, Lamp::Red},  {0.1f, Lamp::None},  {0.15f, Lamp::Red},
        {0.25f, Lamp::None}, {0.31f, Lamp::Blue}, {0.4f, Lamp::None},  {0.45f, Lamp::Blue},
        {0.59f, Lamp::None}, {0.6f, Lamp::Red},   {60.15f, Lamp::Red}, {60.45f, Lamp::Blue}};
    for (const auto& [t, lamp] : table) {
        EXPECT_EQ(lights.LitAt(t, true), lamp) << t << " s";
        EXPECT_EQ(lights.LitAt(t, false), Lamp::None) << t << " s";
    }
    lights.flashWithoutSiren = true;
    EXPECT_EQ(lights.LitAt(0.45f, false), Lamp::Blue);
    lights.period = 0.0f;
    EXPECT_EQ(lights.LitAt(0.45f, true), Lamp::None);
}

// The cop car's light bar: dark while its siren is off, then red and blue in turn, never both, on copies
// of the lamp materials (the shared ones, and so every other car, keep theirs).
TEST_F(ZUVOPoliceLightsTest, CopCarFlashesItsLightBarWhileTheSirenIsOn) {
    Track();
    ZUVOCarControllInput* cop = Car("Racing/CopCars/CopCar");
    ASSERT_NE(cop, nullptr);
    auto* lights = cop->GetComponent<ZUVOPoliceLights>();
    ASSERT_NE(lights, nullptr);
    ASSERT_TRUE(lights->redLamp && lights->blueLamp);
    // A cop as the grid places one (its driver leaves the siren to the chase).
    ASSERT_NE(cop->GetComponent<ZUVOCarControllerAI>(), nullptr);
    cop->GetComponent<ZUVOCarControllerAI>()->copMode = true;
    Steps(2);
    const auto sharedRed = engine::AssetStore::Load<engine::Material>("Racing/CopCars/LightRed");
    const engine::Color sharedGlow = sharedRed->GetColor("_EmissionColor");
    EXPECT_NE(lights->redLamp->sharedMaterials[0], sharedRed);
    for (int i = 0; i < 40; ++i) {
        Steps(1);
        ASSERT_EQ(lights->Lit(), Lamp::None);
        ASSERT_FALSE(Glows(lights->redLamp.Get()) || Glows(lights->blueLamp.Get()));
    }
    cop->activatePoliceSiren = true;
    std::set<Lamp> seen;
    int changes = 0;
    Lamp last = Lamp::None;
    for (int i = 0; engine::Time::Now() < 3.0f; ++i) {
        engine::Engine::Get().Frame(1.0f / 60.0f);
        const Lamp lit = lights->Lit();
        EXPECT_EQ(lit, lights->LitAt(engine::Time::Now(), true));
        EXPECT_EQ(Glows(lights->redLamp.Get()), lit == Lamp::Red);
        EXPECT_EQ(Glows(lights->blueLamp.Get()), lit == Lamp::Blue);
        seen.insert(lit);
        changes += lit != last;
        last = lit;
    }
    EXPECT_EQ(seen.size(), 3u);  // red, blue and dark between the flashes
    EXPECT_GE(changes, 12);      // about eight flashes a second
    EXPECT_EQ(sharedRed->GetColor("_EmissionColor"), sharedGlow);
}
