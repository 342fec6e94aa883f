#pragma once

#include <string>

#include "core/Keys.h"
#include "core/TheManager.h"
#include "freeroam/CarCollision.h"
#include "freeroam/GamePlayManager.h"
#include "freeroam/MenuController.h"
#include "core/NOSButton.h"
#include "freeroam/PedalButtons.h"
#include "freeroam/SteeringControls.h"
#include "freeroam/TriggerData.h"
#include "platform/engine/Time.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/canvas/DrawList.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/VehicleSettings.h"
#include "platform/widgets/WidgetLabel.h"
#include "platform/widgets/WidgetSystem.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/StoredCars.h"

// The game's "Freeroam" scene, loaded headless from the game's assets for a stored career ("Bob") that
// drives the test car. Tests set keys before Load, and reach the scene's controller, car and manager.
class FreeroamTest : public EngineTest {
protected:
    static constexpr const char* kPlayer = "Bob";

    void SetUp() override {
        EngineTest::SetUp();
        engine::Physics::ResetWorld();
        engine::Input::Reset();  // no key a test left held carries into the next
        engine::AssetStore::SetRoot(KESTREL_ASSETS);
        engine::Time::SetTimeScale(1.0f);
        widgets::WidgetSystem::Reset();
        ResetStatics();
        stored_cars::StoreTestCar(kPlayer);
        SetCareerInt(Keys::kCareerStatus, 2);
        engine::Prefs::SetString(CareerKey(kPlayer, Keys::kDistanceUnit), "KM");
        engine::Prefs::SetFloat(CareerKey(kPlayer, Keys::kAudioVolume), 1.0f);
        engine::Prefs::SetInt(Keys::kGameStatus, 3);
    }
    void TearDown() override {
        ResetStatics();
        engine::Input::Reset();
        engine::Physics::ResetWorld();
        engine::Time::SetTimeScale(1.0f);
        EngineTest::TearDown();
    }

    // Loads the scene and runs its first frame (every creation and start step).
    void Load() {
        TheManager::GetCurrentCarValues(1);  // as the transition scene does before every scene
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Freeroam"));
        Frames(1);
        ASSERT_NE(Car(), nullptr) << "the player car was not built";
    }

    static MenuController* Menu() { return engine::SceneObject::FindObjectOfType<MenuController>(); }
    static GamePlayManager* Manager() { return engine::SceneObject::FindObjectOfType<GamePlayManager>(); }
    static vehicle::CarController* Car() { return TheManager::vpk_controller.Get(); }
    static CarCollision* Contact() { return TheManager::carCollision.Get(); }
    static engine::Rigidbody* Body() { return Car() ? Car()->Rigid() : nullptr; }
    static engine::Vec3 CarPosition() { return TheManager::carObject->transform().GetPosition(); }

    // Puts the car at a point (its root, on the ground at y = 0), at rest unless given a velocity.
    static void Teleport(engine::Vec3 at, engine::Vec3 velocity = engine::Vec3(0.0f)) {
        TheManager::carObject->transform().SetPosition(at);
        Body()->SetVelocity(velocity);
        Body()->SetAngularVelocity(engine::Vec3(0.0f));
    }
    // Through a speed camera's trigger at a speed (km/h) along the road, until it has taken its picture.
    static void DriveThrough(engine::SceneObject* camera, float kmh) {
        const engine::Vec3 at = camera->transform().GetPosition();
        const engine::Vec3 forward = camera->transform().Forward();
        TheManager::carObject->transform().SetRotation(camera->transform().GetRotation());
        Teleport(engine::Vec3(at.x, 0.0f, at.z) - forward * 3.0f, forward * (kmh / 3.6f));
        for (int i = 0; i < 30 && engine::Time::TimeScale() > 0.0f && !Menu()->tooSlowParent->ActiveSelf();
             ++i)
            Frames(1);
    }
    // A finger's tap at the centre of the widget at the path, then real frames (the menus stop the game).
    static void TapWidget(const std::string& path) {
        engine::SceneObject* o = engine::SceneObject::Find(path);
        ASSERT_NE(o, nullptr) << "nothing showing at " << path;
        auto* widget = o->GetComponent<widgets::Widget>();
        ASSERT_NE(widget, nullptr) << path;
        const engine::Rect r = widget->ScreenRect();
        const engine::Vec2 centre{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
        engine::Input::TouchDown(0, centre);
        engine::Input::BeginFrame(engine::Application::kHeadlessFrameSeconds);
        Frames(1);
        engine::Input::TouchUp(0, centre);
        for (int i = 0; i < 30; ++i) {
            engine::Input::BeginFrame(engine::Application::kHeadlessFrameSeconds);
            Frames(1);
        }
    }
    static engine::SceneObject* Find(const std::string& path) {
        return engine::SceneObject::FindIncludingInactive(path);
    }

    static void SetCareerInt(const char* name, int value) {
        engine::Prefs::SetInt(CareerKey(kPlayer, name), value);
    }
    static int CareerInt(const char* name) { return engine::Prefs::GetInt(CareerKey(kPlayer, name)); }
    static float CareerFloat(const char* name) { return engine::Prefs::GetFloat(CareerKey(kPlayer, name)); }

    // A text drawn visibly in the last frame at the path.
    static bool Shows(const std::string& path, const std::string& text) {
        for (const engine::DrawnItem* item : engine::Canvas2D::Presented().TextsAt(path)) {
            if (item->visible && item->text == text) return true;
        }
        return false;
    }
    static std::string LabelText(const std::string& path) {
        engine::SceneObject* o = engine::SceneObject::FindIncludingInactive(path);
        auto* l = o ? o->GetComponent<widgets::WidgetLabel>() : nullptr;
        return l ? l->GetText() : std::string("<no label at " + path + ">");
    }

    // Runs frames until the car has settled on its four wheels (at most the given seconds).
    static bool SettleOnGround(float seconds = 3.0f) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            Frames(1);
            if (Contact() && Contact()->grounded && Car()->speed < 0.2f && i > 30) return true;
        }
        return Contact() && Contact()->grounded;
    }

private:
    static void ResetStatics() {
        GamePlayManager::previousSceneName.clear();
        GamePlayManager::firstTimeCar = false;
        GamePlayManager::defaultShaders.clear();
        TheManager::theGameHour = 12.0f;
        TheManager::freeroamOpenedCount = 0;
        TheManager::driftMode = TheManager::driftExtremeMode = TheManager::boosting = false;
        TheManager::vpk_controller = nullptr;
        TheManager::carObject = nullptr;
        TheManager::carCollision = nullptr;
        TheManager::vpk_camera = nullptr;
        TheManager::menuController = nullptr;
        TheManager::currentEventParent = nullptr;
        GasButton::pressed = false;
        NOSButton::pressed = false;
        ArrowsControlButton::rightInput = ArrowsControlButton::leftInput = 0.0f;
        vehicle::VehicleSettings::automaticGear = true;
        engine::AudioListener::SetVolume(1.0f);
        engine::AudioListener::SetPause(false);
    }
};
