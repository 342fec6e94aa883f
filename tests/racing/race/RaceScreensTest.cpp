// The race's screens as a player sees them, offscreen at every screen shape, through the layout check:
// the fly-over, the count-down, the race running with the buttons layout, the finish and the results,
// the replay, and a championship race's results window. The race itself runs headless between the
// pictures (the AI drives every car once the running screen is taken).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/AssetStore.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/canvas/DrawList.h"
#include "platform/engine/gui/GuiSystem.h"
#include "platform/engine/input/Input.h"
#include "racing/ai/driver/ZUVOCarControllerAI.h"
#include "racing/ai/track/ZUVOManager.h"
#include "racing/race/RaceRunner.h"
#include "racing/race/camera/ZUVOCarCamera.h"
#include "racing/race/championship/ChampionShipSystem.h"
#include "racing/race/replay/ZUVOReplaySystem.h"
#include "racing/race/setup/ZUVOLevelLoadVariables.h"
#include "racing/race/standings/ZUVOStatistics.h"
#include "racing/vehicle/ZUVOCarControllInput.h"
#include "tests/support/ScreenTestFixture.h"

using engine::SceneObject;

namespace {

// Nothing of the race's screens is let through: the list stays empty.
const std::vector<layout::LayoutException> kRaceExceptions = {};

class RaceScreens : public ScreenTest {
protected:
    void TearDown() override {
        ZUVOCarCamera::SetInitialView(true);
        ScreenTest::TearDown();
    }
    // The settings the front end hands a race: kept over the track's own, a sprint of one lap against
    // three cars; with a championship, its first race.
    static SceneObject* Settings(int championship = -1) {
        auto prefab = engine::AssetStore::LoadPrefab(RaceRunner::kSettingsAsset);
        SceneObject* object = prefab ? engine::Instantiate(*prefab) : nullptr;
        if (!object) return nullptr;
        ZUVOLevelLoadVariables* s = object->GetComponent<ZUVOLevelLoadVariables>();
        s->destroy = false;
        s->SetDontDestroyOnLoad(false);
        s->trackToRace = "RaceSprint";
        s->raceModes = ZUVOManager::RaceModes::Sprint;
        s->numberOfAiCars = 3;
        s->laps = 1;
        if (championship >= 0) {
            auto champs = engine::AssetStore::LoadPrefab(RaceRunner::kChampionshipsAsset);
            SceneObject* c = champs ? engine::Instantiate(*champs, &object->transform()) : nullptr;
            ChampionShipSystem* system = c ? c->GetComponent<ChampionShipSystem>() : nullptr;
            if (!system || !system->ApplyChampionShipAt(championship)) return nullptr;
        }
        return object;
    }
    static void Key(engine::KeyCode key) {
        engine::Input::KeyEvent(key, true);
        Steps(2);
        engine::Input::KeyEvent(key, false);
        Steps(2);
    }
    // Every car in the AI's hands, the player's too.
    static void AiDrivesAll() {
        for (ZUVOCarControllerAI* car : SceneObject::FindObjectsOfType<ZUVOCarControllerAI>()) {
            car->isPlayer = false;
            if (ZUVOCarControllInput* hub = car->GetComponent<ZUVOCarControllInput>()) hub->SetCarPilot(false);
        }
    }
    // On to the end of the race in long frames (the physics keeps its own step).
    static void RunToTheFinish() {
        engine::Time::SetTimeScale(5.0f);
        for (int i = 0; i < 60 * 30 && !RaceRunner::EveryCarFinished(); ++i) Frames(1);
        engine::Time::SetTimeScale(1.0f);
        ASSERT_TRUE(RaceRunner::EveryCarFinished());
    }
    void Check(const std::string& state, const std::vector<layout::LayoutException>& exceptions) {
        CheckScreen("race_" + state, state, exceptions);
    }
};

TEST_P(RaceScreens, FlyOverCountDownRunningFinishResultsAndReplayAreClear) {
    ASSERT_NE(Settings(), nullptr);
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("RaceSprint"));
    Steps(20);
    Check("flyover", kRaceExceptions);
    Key(engine::KeyCode::Space);  // ends the fly-over
    Steps(70);
    ASSERT_FALSE(ZUVOStatistics::canRace);
    Check("countdown", kRaceExceptions);
    Seconds(5.0f);
    ASSERT_TRUE(ZUVOStatistics::canRace);
    // Each on-screen layout in turn: buttons, the steering wheel, tilt.
    for (const char* layoutName : {"Buttons", "Wheel", "Tilt"}) {
        Key(engine::KeyCode::N);
        ASSERT_TRUE(SceneObject::Find(std::string("MobileControls/") + layoutName)) << layoutName;
        Check(std::string("running_") + layoutName, kRaceExceptions);
    }
    AiDrivesAll();
    RunToTheFinish();
    Seconds(0.5f);  // the results' rows glide to their places
    Check("finished", kRaceExceptions);
    Seconds(3.0f);
    ASSERT_TRUE(SceneObject::Find("ReplayButtons"));
    Check("results", kRaceExceptions);
    ZUVOReplaySystem* replay = SceneObject::Find("Replay")->GetComponent<ZUVOReplaySystem>();
    replay->Rewind();
    replay->Play();
    Seconds(2.0f);
    Check("replay", kRaceExceptions);
}

TEST_P(RaceScreens, ChampionshipResultsWindowIsClear) {
    SceneObject* settings = Settings(0);
    ASSERT_NE(settings, nullptr);
    const std::string track = ZUVOLevelLoadVariables::Instance()->trackToRace;
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow(track));
    AiDrivesAll();
    Steps(5);
    Key(engine::KeyCode::Space);
    RunToTheFinish();
    Frames(3);
    ASSERT_TRUE(ChampionShipSystem::Instance()->enableGUI);
    Check("championship_drivers", kRaceExceptions);
    ASSERT_NE(engine::GuiSystem::Find("Teams results"), nullptr);
    ChampionShipSystem::Instance()->endResultsOption = 1;  // the teams tab
    Frames(2);
    ASSERT_NE(engine::GuiSystem::Find("Total points"), nullptr);
    Check("championship_teams", kRaceExceptions);
}

INSTANTIATE_TEST_SUITE_P(Shapes, RaceScreens, ::testing::ValuesIn(screen_check::Shapes()),
                         [](const ::testing::TestParamInfo<screen_check::Shape>& info) {
                             return screen_check::ShapeName(info.param);
                         });

}  // namespace
