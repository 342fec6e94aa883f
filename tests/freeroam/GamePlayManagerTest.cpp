/*
 * Loads the free-roam scene under different stored careers, graphics levels and hours, and checks
 * what its manager sets up: the car's spawn point, the challenge set, the guiding messages, the
 * view and the lighting. Each test stores its keys or statics first, since the load is what reads
 * them, then inspects the scene through the fixture's accessors. Several tests load more than
 * once; statics and stored keys outlive a load, while the fixture resets statics only around a
 * whole test. State that would blur the next case is therefore put back by hand.
 */
#include "freeroam/EventProperties.h"
#include "freeroam/TriggerData.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Light.h"
#include "platform/engine/render/Material.h"
#include "platform/sky/DayNightSky.h"
#include "tests/freeroam/FreeroamFixture.h"

using engine::LogCapture;
using engine::LogLevel;
using engine::Prefs;
using engine::SceneObject;
using engine::Vec3;

namespace {

// Call it after Load, with the name of an object that is in the scene.
Vec3 SpawnPosition(const char* name) {
    return SceneObject::Find(name)->transform().GetPosition();
}

}  // namespace

TEST_F(FreeroamTest, BuildsTheCarOnTheGroundAtTheSpawnOfTheSceneLeft) {
    struct Case {
        const char* previous;
        const char* spawn;
    } cases[] = {{"", "CarStartPositionMain"},
                 {"MainGarage", "CarStartPositionMain"},
                 {"TuningShop", "CarStartPositionTuning"},
                 {"CarShop", "CarStartPositionCarShop"},
                 {"RaceTrack", "CarStartPositionMain"}};  // any other scene: the main spawn
    for (const Case& c : cases) {
        SCOPED_TRACE(c.previous);
        // Set before Load, because the spawn is chosen while the scene starts up.
        GamePlayManager::previousSceneName = c.previous;
        // Read before Load, which adds one to the stored count; each pass therefore compares with
        // its own starting value.
        const int opened = CareerInt(Keys::kFreeroamOpenedCount);
        LogCapture log;
        Load();
        // Anything logged above or below Info during the load fails the case, but ADD_FAILURE lets
        // the remaining checks run.
        for (const auto& e : log.Entries()) {
            if (e.level != LogLevel::Info) ADD_FAILURE() << e.text;
        }
        EXPECT_EQ(TheManager::currentScene, "Freeroam");
        EXPECT_EQ(TheManager::menuController.Get(), Menu());
        EXPECT_EQ(CareerInt(Keys::kFreeroamOpenedCount), opened + 1);
        ASSERT_NE(TheManager::mainGamePlayCam.Get(), nullptr);
        ASSERT_TRUE(SettleOnGround());
        const Vec3 spawn = SpawnPosition(c.spawn);
        EXPECT_NEAR(CarPosition().x, spawn.x, 0.2f);
        EXPECT_NEAR(CarPosition().z, spawn.z, 0.2f);
        EXPECT_NEAR(CarPosition().y, 0.0f, 0.3f) << "on its wheels on the ground";
        // The up vector's y is the cosine of the tilt, so 0.999 allows about 2.6 degrees.
        EXPECT_NEAR(TheManager::carObject->transform().Up().y, 1.0f, 1e-3f);
        EXPECT_EQ(Contact()->menuController.Get(), Menu());
    }
}

TEST_F(FreeroamTest, PlacesTheLeaguesChallengeSetForCareersWithACarOrStillUnranked) {
    // Status and cups decide together. With status 2, 60 cups give the level 2 set and 0 cups the
    // level 0 set, both with the timer running. With status 1 the timer stays off, and a set is
    // placed at 0 cups but not at 10.
    struct Case {
        int careerStatus, cups;
        int setLevel;  // -1: none
        bool betTimer;
    } cases[] = {{2, 60, 2, true}, {2, 0, 0, true}, {1, 0, 0, false}, {1, 10, -1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "status " << c.careerStatus << " cups " << c.cups);
        SetCareerInt(Keys::kCareerStatus, c.careerStatus);
        SetCareerInt(Keys::kCup, c.cups);
        // Cleared by hand, because the set of the pass before could otherwise be taken for one
        // that this load placed.
        TheManager::currentEventParent = nullptr;
        Load();
        SceneObject* set = TheManager::currentEventParent.Get();
        if (c.setLevel < 0) {
            EXPECT_EQ(set, nullptr);
        } else {
            ASSERT_NE(set, nullptr);
            EXPECT_EQ(set->GetComponent<EventKeeper>()->eventLevel, c.setLevel);
        }
        EXPECT_EQ(Manager()->IsInvoking("UpdateChallengeStatus"), c.betTimer);
        // One of the cash layouts and one of the parked-car layouts, always.
        ASSERT_NE(Manager()->cashParent.Get(), nullptr);
        // rfind with position 0 matches only at the start of the name, so this is a prefix test
        // and whatever follows, such as a layout's number, is accepted.
        EXPECT_EQ(Manager()->cashParent->GetName().rfind("CashParent", 0), 0u);
        EXPECT_NE(Manager()->carsParent.Get(), nullptr);
    }
}

TEST_F(FreeroamTest, TestCarCareersAreGuidedToTheirFirstCar) {
    SetCareerInt(Keys::kCareerStatus, 1);
    Load();  // first visit, UNRANKED
    EXPECT_NE(SceneObject::Find("FirstMapLocked(Clone)"), nullptr);
    EXPECT_FALSE(SceneObject::FindIncludingInactive("TuningShopBuilding/TuningShop")->ActiveInHierarchy());
    // The message is delayed: it must be absent after 2.5 s and showing one second later, at 3.5
    // s.
    Seconds(2.5f);
    EXPECT_FALSE(Shows("UI Root/Message/Pivot/Text",
                       "Hey! You need to complete two challenges to buy your first car. Good luck!"));
    Seconds(1.0f);
    EXPECT_TRUE(Shows("UI Root/Message/Pivot/Text",
                      "Hey! You need to complete two challenges to buy your first car. Good luck!"));

    // Both level-0 challenges won (NOVICE): the car shop is the way, with an arrow above the car.
    SetCareerInt(Keys::kCup, 6);
    Load();
    EXPECT_NE(SceneObject::Find("CarShopFirstArrows(Clone)"), nullptr);
    ASSERT_NE(Menu()->navArrow.Get(), nullptr);
    EXPECT_EQ(Menu()->navArrow->GetComponent<NavArrow>()->target.Get(),
              &Menu()->carShopTriggerParent->transform());
    EXPECT_EQ(TheManager::currentEventParent.Get(), nullptr) << "no challenges until a car is bought";
    Seconds(3.2f);
    EXPECT_TRUE(Shows("UI Root/Message/Pivot/Text", "Drive to the CAR SHOP to buy your first car."));
}

TEST_F(FreeroamTest, SecondVisitHintsOnlyOnTheFirstEntrySinceTheGameStarted) {
    SetCareerInt(Keys::kCareerStatus, 1);
    // Load adds one to the stored count, so starting from 1 makes this the second visit.
    SetCareerInt(Keys::kFreeroamOpenedCount, 1);
    Prefs::SetInt(ChallengeKey(kPlayer, 0, "Parkour", "010"), 1);
    Load();  // second visit, first since the start, one challenge done
    Seconds(3.2f);
    EXPECT_TRUE(
        Shows("UI Root/Message/Pivot/Text", "Welcome back! Complete all challenges to buy your first car."));
    // The first load raised the count to 2. Putting it back to 1 makes the stored visit the same
    // again, so the missing hint can only come from what the running game remembers of its earlier
    // entry.
    SetCareerInt(Keys::kFreeroamOpenedCount, 1);
    Load();  // the same visit count, but the second entry since the start
    Seconds(3.2f);
    EXPECT_EQ(Menu()->messageParent->ActiveSelf(), false);
}

TEST_F(FreeroamTest, GraphicsLevelsSetTheViewAndGiveTheHeavyMaterialsTheirShadersBack) {
    // Level 0 comes first so that the materials carry the cheap shader before level 2 is loaded.
    Prefs::SetInt(Keys::kCurrentGraphicsLevel, 0);
    Load();
    const auto foliage = Manager()->heavyMaterials.at(0);
    const std::string original = "Legacy Shaders/Diffuse";
    EXPECT_EQ(TheManager::mainGamePlayCam->farClipPlane, 250.0f);
    EXPECT_EQ(Manager()->directionalLight->shadows, engine::LightShadows::None);
    EXPECT_EQ(Manager()->lightMultiplier, 1.3f);
    EXPECT_EQ(foliage->GetShader()->Name(), GamePlayManager::kCheapShader);
    EXPECT_FALSE(SceneObject::FindIncludingInactive("Terrain")->ActiveSelf());
    EXPECT_TRUE(SceneObject::FindIncludingInactive("LowDetailTerrain")->ActiveSelf());

    Prefs::SetInt(Keys::kCurrentGraphicsLevel, 2);
    Load();
    EXPECT_EQ(TheManager::mainGamePlayCam->farClipPlane, 600.0f);
    EXPECT_EQ(Manager()->directionalLight->shadows, engine::LightShadows::Soft);
    // The list is read again from the new scene's manager. The name must be the one from before
    // the level 0 load replaced the shader.
    EXPECT_EQ(Manager()->heavyMaterials.at(0)->GetShader()->Name(), original);
    EXPECT_TRUE(SceneObject::FindIncludingInactive("Terrain")->ActiveSelf());
    EXPECT_FALSE(SceneObject::FindIncludingInactive("LowDetailTerrain")->ActiveSelf());
    EXPECT_TRUE(TheManager::useBlurEffect);
}

TEST_F(FreeroamTest, DayAndNightFollowTheSkyAndTheGameHourFollowsIt) {
    // Before the load the hour flows from this static into the sky. Afterwards it flows the other
    // way: an hour set on the sky reaches the static with the next frame, as the second half
    // checks.
    TheManager::theGameHour = 22.0f;
    Load();
    GamePlayManager* gpm = Manager();
    EXPECT_EQ(gpm->sky->GetHour(), 22.0f);
    EXPECT_TRUE(gpm->nightTime);
    EXPECT_EQ(gpm->mainBuildingMaterial->GetShader()->Name(), GamePlayManager::kNightShader);
    ASSERT_FALSE(gpm->nightObjects.empty());
    EXPECT_TRUE(gpm->nightObjects[0]->ActiveSelf());
    EXPECT_EQ(gpm->directinalLightLensFlare->brightness, 0.2f);

    gpm->sky->SetHour(9.0f);
    Frames(1);
    EXPECT_FALSE(gpm->nightTime);
    EXPECT_EQ(TheManager::theGameHour, 9.0f);
    // By day the building gets the cheap shader together with the day atlas, so both the shader
    // and the texture have to change back from night.
    EXPECT_EQ(gpm->mainBuildingMaterial->GetShader()->Name(), GamePlayManager::kCheapShader);
    EXPECT_EQ(gpm->mainBuildingMaterial->mainTexture, gpm->mainBuildingAtlasDay);
    EXPECT_FALSE(gpm->nightObjects[0]->ActiveSelf());
    EXPECT_EQ(gpm->directinalLightLensFlare->brightness, 0.7f);
}

TEST_F(FreeroamTest, TheNearestLightingPointSetsTheNightLightAndTheHeadlightRange) {
    Load();
    GamePlayManager* gpm = Manager();
    SceneObject* point = SceneObject::Create("Point");
    // Replaces the scene's own points, so the nearest one is known to be this one.
    gpm->lightingPoints = {point};
    gpm->calculateLightingPoints = true;
    struct Case {
        float distance, night, range;
    } cases[] = {{40.0f, 0.6f, 80.0f}, {200.0f, 0.4f, 140.0f}, {100.0f, 0.6f, 100.0f}};
    // The order near, far, middle takes the light from 0.6 down to 0.4 and up again, so a value
    // that changed only once, or only downwards, would fail.
    for (const Case& c : cases) {
        // The offset is taken from where the car is now, so the distance holds even if the car has
        // moved since the last pass.
        point->transform().SetPosition(CarPosition() + Vec3(c.distance, 0.0f, 0.0f));
        Frames(1);
        // The expected light scales with the graphics level's multiplier: at 1.3, a point 40 m
        // away gives 0.6 * 1.3 = 0.78. The headlight range below is not scaled.
        EXPECT_NEAR(gpm->sky->nightLightIntensity, c.night * gpm->lightMultiplier, 1e-4f) << c.distance;
        EXPECT_NEAR(gpm->sky->nightAmbientMultiplier, c.night * gpm->lightMultiplier, 1e-4f);
        EXPECT_NEAR(TheManager::headLight->range, c.range, 1e-3f);
    }
}
