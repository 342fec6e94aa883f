/*
 * Checks how the menu manager keeps stored preferences and race settings in step, and how the
 * splash times its logo and its scene change. A new manager reads the stored keys into the first
 * player's settings and its volumes; where a key is missing, the value of the scene stays. Its
 * setters write changes through at once, and saving stores the current settings together. The
 * splash tests rely on time counted from the start of the run, not from the moment the splash
 * appears.
 */
#include <gtest/gtest.h>

#include "platform/engine/Prefs.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObject.h"
#include "racing/race/frontend/InitialSceneLoader.h"
#include "racing/race/frontend/MenuManager.h"
#include "racing/race/setup/ZUVOLevelLoadVariables.h"
#include "tests/support/EngineFixture.h"

using engine::Prefs;
using engine::SceneObject;

namespace {

class MenuManagerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The settings must exist before a manager is created, because the manager writes the
        // stored values into them.
        settings = SceneObject::Create("RaceSettings")->AddComponent<ZUVOLevelLoadVariables>();
        settings->firstPlayerSettings.playerName = "Scene Name";
        settings->firstPlayerSettings.selectedCar = "SceneCar";
        settings->firstPlayerSettings.controlAsigments.mobileControlSelected = 1;
    }
    // The tests check values right after this call without running a frame, so loading has to
    // happen while the component is being added.
    static MenuManager* NewManager(const std::string& name = "FrontEnd") {
        return SceneObject::Create(name)->AddComponent<MenuManager>();
    }
    ZUVOLevelLoadVariables* settings = nullptr;
};

TEST_F(MenuManagerTest, AFirstRunKeepsTheSceneValuesAndFullVolumes) {
    MenuManager* menu = NewManager();
    EXPECT_EQ(menu->FXVolume(), 1.0f);
    EXPECT_EQ(menu->MusicVolume(), 1.0f);
    EXPECT_EQ(settings->firstPlayerSettings.playerName, "Scene Name");
    EXPECT_EQ(settings->firstPlayerSettings.selectedCar, "SceneCar");
    EXPECT_EQ(settings->firstPlayerSettings.controlAsigments.mobileControlSelected, 1);
    EXPECT_FALSE(Prefs::HasKey("FXVolume")) << "nothing is stored by reading";
}

TEST_F(MenuManagerTest, StoredKeysAreReadIntoTheFirstPlayerAndTheVolumes) {
    Prefs::SetInt("Control", 2);  // the on-screen layout's index
    Prefs::SetString("PlayerName", "Zoe");
    Prefs::SetString("DefaultCar", "CarB");
    Prefs::SetFloat("FXVolume", 0.25f);
    Prefs::SetFloat("MusicVolume", 0.5f);
    // No volume is negative, so -1 would show that the event did not fire.
    float heard = -1.0f;
    // Hooked up before the manager exists, as the event is raised during its creation.
    const uint64_t hook = MenuManager::onAudioVolumeChanges.Add([&](float v) { heard = v; });
    MenuManager* menu = NewManager();
    // The event is static and the listener refers to a local variable, so it must not stay
    // registered after the test.
    MenuManager::onAudioVolumeChanges.Remove(hook);
    EXPECT_EQ(settings->firstPlayerSettings.controlAsigments.mobileControlSelected, 2);
    EXPECT_EQ(settings->firstPlayerSettings.playerName, "Zoe");
    EXPECT_EQ(settings->firstPlayerSettings.selectedCar, "CarB");
    EXPECT_EQ(menu->FXVolume(), 0.25f);
    EXPECT_EQ(menu->MusicVolume(), 0.5f);
    // The event carries the effects volume, 0.25, and not the music volume, 0.5.
    EXPECT_EQ(heard, 0.25f);
}

// A setting reaches the save when it is made, not only when the menu's save control is pressed: a run
// killed right after the change keeps it.
TEST_F(MenuManagerTest, SettingsAreWrittenThroughAndSavedTogether) {
    MenuManager* menu = NewManager();
    menu->SetFXVolume(0.3f);
    menu->SetPlayerName("Ada");
    menu->SetSelectedCar("CarC");
    EXPECT_EQ(Prefs::GetFloat("FXVolume"), 0.3f);
    EXPECT_EQ(Prefs::GetString("PlayerName"), "Ada");
    EXPECT_EQ(Prefs::GetString("DefaultCar"), "CarC");
    EXPECT_EQ(settings->firstPlayerSettings.playerName, "Ada");

    // Changed behind the manager's back, so SaveSettings has to fetch the value from the settings
    // itself.
    settings->firstPlayerSettings.controlAsigments.mobileControlSelected = 3;
    menu->SaveSettings();
    EXPECT_EQ(Prefs::GetInt("Control"), 3);
    // The music volume was never set; saving stores its full default as well.
    EXPECT_EQ(Prefs::GetFloat("MusicVolume"), 1.0f);
}

TEST_F(MenuManagerTest, TheFirstManagerStaysTheInstanceUntilItIsGone) {
    MenuManager* first = NewManager("First");
    MenuManager* second = NewManager("Second");
    EXPECT_EQ(MenuManager::Instance(), first);
    // After the first manager is gone the instance goes to the next one created, not to Second,
    // which already existed.
    SceneObject::DestroyImmediate(first->gameObject());
    MenuManager* third = NewManager("Third");
    EXPECT_EQ(MenuManager::Instance(), third);
    (void)second;
}

TEST_F(MenuManagerTest, TheTrackChoiceIsWrittenIntoTheRaceSettings) {
    MenuManager* menu = NewManager();
    menu->SetTrack("RaceSprint");
    EXPECT_EQ(settings->trackToRace, "RaceSprint");
    menu->SetPlayerTeam(2);
    EXPECT_EQ(menu->teamSelectedByPlayer, 2);
}

// The splash: fade-in 0..1.5 s, the logo up to 9.5 s, fade-out to 11 s, counted from the start of the run.
TEST(InitialSceneLoaderTest, TheLogoFadesInStaysAndFadesOut) {
    InitialSceneLoader splash;
    struct Case {
        float t, alpha;
    };
    // Half way through either fade, at 0.75 s and 10.25 s, the alpha is 0.5 and not half of 0.8:
    // the ramp runs towards 1 and the second argument caps it.
    for (const Case& c : {Case{0.0f, 0.0f}, Case{0.75f, 0.5f}, Case{1.5f, 0.8f}, Case{5.0f, 0.8f},
                          Case{9.5f, 0.8f}, Case{10.25f, 0.5f}, Case{11.0f, 0.0f}, Case{20.0f, 0.0f}}) {
        EXPECT_NEAR(splash.LogoAlpha(c.t, 0.8f), c.alpha, 1e-5f) << "at " << c.t << " s";
    }
}

class SplashTest : public EngineTest {};

TEST_F(SplashTest, ASplashEnteredLateLoadsItsNextSceneAtOnce) {
    // This is past the 11 s at which the logo ends, so a splash created now has nothing left to
    // wait for.
    Frames(700);  // 11.7 s into the run
    SceneObject::Create("Splash")->AddComponent<InitialSceneLoader>()->nextSceneName = "Other";
    Frames(2);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Other");
}

TEST_F(SplashTest, ASplashAtTheStartWaitsForTheLogo) {
    SceneObject::Create("Splash")->AddComponent<InitialSceneLoader>()->nextSceneName = "Other";
    Frames(600);  // 10 s
    EXPECT_NE(engine::SceneManager::ActiveSceneName(), "Other");
    // 670 frames are about 11.2 s, just beyond the end of the fade-out.
    Frames(70);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Other");
}

}  // namespace
