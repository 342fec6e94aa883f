#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/gui/GuiSystem.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/MeshRenderer.h"
#include "racing/race/championship/ChampionShipSystem.h"
#include "racing/race/setup/ZUVOLevelLoadVariables.h"
#include "tests/support/EngineFixture.h"

// A front-end scene in code: race settings whose cars are the five box cars of the fixture folder
// "FrontEnd/Cars" (CarA .. CarE, painted by "Kestrel/CarPaint"), three colours, and taps and keys as a
// player gives them.
namespace frontend {

class FrontEndTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        settings = engine::SceneObject::Create("RaceSettings")->AddComponent<ZUVOLevelLoadVariables>();
        settings->carsFolders = {"FrontEnd/Cars"};
        settings->carShader = {"Kestrel/CarPaint"};
        settings->carAiColors = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
        settings->firstPlayerSettings.playerName = "Scene Name";
    }
    void TearDown() override {
        ChampionShipSystem::ClearCurrentChampionShip();
        ChampionShipSystem::currentChampionshipScore.reset();
        engine::Input::Reset();
        EngineTest::TearDown();
    }

    // One frame with the input that the events fed since the last one make.
    static void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            engine::Input::BeginFrame(engine::Application::kHeadlessFrameSeconds);
            Frames(1);
        }
    }
    // Released keys are what the menus read.
    static void Press(engine::KeyCode key) {
        for (bool down : {true, false}) {
            engine::Input::KeyEvent(key, down);
            Step();
        }
    }
    // The nth control of the last GUI pass reading `text` in the window titled `window`.
    static const engine::GuiRecord* Control(const std::string& window, const std::string& text, int nth = 0,
                                            engine::GuiControl kind = engine::GuiControl::Button) {
        for (const engine::GuiRecord& r : engine::GuiSystem::Recorded()) {
            if (r.window == window && r.text == text && r.kind == kind && nth-- == 0) return &r;
        }
        return nullptr;
    }
    // Taps a control of the last pass, as a finger would (GUI pixels count from the top).
    static bool Tap(const engine::GuiRecord* r) {
        if (!r) return false;
        const engine::Vec2 c = r->rect.Center();
        const engine::Vec2 at{c.x, 720.0f - c.y};
        engine::Input::TouchDown(0, at);
        engine::Input::TouchUp(0, at);
        Step(2);
        return true;
    }
    // The colour of the first material of the car's body.
    static engine::Color BodyColour(engine::SceneObject* car, size_t material = 0) {
        auto* r = car ? car->GetComponentInChildren<engine::MeshRenderer>() : nullptr;
        if (!r || r->sharedMaterials.size() <= material) return engine::Color(-1.0f);
        return r->sharedMaterials[material]->GetColor("_Color");
    }

    // Two championships of three teams, each team two drivers and one car by path (written with
    // backslashes, as scene data may hold them): team k drives Car A, B, C. The system is created after
    // the settings, as the front end's kept object has it; both are kept across scene loads.
    ChampionShipSystem* MakeChampionships() {
        settings->SetDontDestroyOnLoad(false);
        system = engine::SceneObject::Create("ChampionShips")->AddComponent<ChampionShipSystem>();
        engine::SceneObject::DontDestroyOnLoad(system->gameObject());
        const char* cars[] = {"FrontEnd\\Cars\\CarA", "FrontEnd\\Cars\\CarB", "FrontEnd\\Cars\\CarC"};
        for (int k = 0; k < 3; ++k) {
            ChampionShipSystem::ChampionShipTeam team;
            team.teamName = "Team" + std::to_string(k);
            team.playerReplacesFirstAI = true;
            ZUVOLevelLoadVariables::ZUVOCarsPaths entry;
            entry.folderName = team.teamName + " cars";
            entry.preloadedCarsPath = {cars[k]};
            team.teamCars.teamCars.push_back(entry);
            for (int d = 0; d < 2; ++d) {
                team.teamDrivers.push_back(static_cast<int>(system->championShipDrivers.size()));
                ChampionShipSystem::ChampionShipDrivers driver;
                driver.AIcarsDrivers.driverName = "Driver" + std::to_string(k) + std::to_string(d);
                system->championShipDrivers.push_back(driver);
            }
            system->championshipTeams.push_back(team);
        }
        for (const char* name : {"Cup", "Series"}) {
            auto champ = std::make_shared<ChampionShipData>();
            champ->ChampionShipName = name;
            champ->championshipTeams = {0, 1, 2};
            champ->championshipTracks = {{"First", nullptr, "Other", 2}, {"Second", nullptr, "Probe", 3}};
            system->championShipData.push_back(champ);
        }
        system->championShipPoints.points = {10, 6, 3};
        return system;
    }
    // Teams whose driver list holds the player's entry.
    std::vector<int> TeamsOfThePlayer() const {
        std::vector<int> out;
        int player = -1;
        for (size_t i = 0; i < system->championShipDrivers.size(); ++i)
            if (system->championShipDrivers[i].imPlayer) player = static_cast<int>(i);
        for (size_t k = 0; k < system->championshipTeams.size(); ++k) {
            const auto& d = system->championshipTeams[k].teamDrivers;
            if (std::find(d.begin(), d.end(), player) != d.end()) out.push_back(static_cast<int>(k));
        }
        return out;
    }

    ZUVOLevelLoadVariables* settings = nullptr;
    ChampionShipSystem* system = nullptr;
};

}  // namespace frontend
