// Faults of the free-roam screens that must stay mended.
#include "core/CarKeeper.h"
#include "freeroam/EventProperties.h"
#include "platform/engine/AssetStore.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/RenderSettings.h"
#include "platform/engine/render/Texture.h"
#include "platform/vehicle/CarCamera.h"
#include "tests/freeroam/FreeroamFixture.h"

using engine::SceneObject;
using engine::Vec3;

namespace {

// Records the speed-unit globals at the moment the challenge set is made.
class UnitProbe : public engine::Component {
    KESTREL_COMPONENT(UnitProbe, engine::Component)

public:
    static inline float multiplier = -1.0f;
    static inline std::string unit;
    void Awake() override {
        multiplier = TheManager::mileMultiplier;
        unit = TheManager::currentSpeedUnit;
    }
};
KESTREL_REGISTER(UnitProbe) {}

}  // namespace

TEST_F(FreeroamTest, TheCareersUnitIsInPlaceBeforeTheChallengeSetIsMade) {
    // The first visit of a run: the globals as the game starts with them (kilometres, never a factor
    // of 0), the career in miles.
    TheManager::SetDistanceUnit(false);
    // The cached set gets a probe on its root (the cache goes with the test); the copy the scene makes
    // reads the globals at that moment.
    const auto set = engine::AssetStore::LoadPrefab("Events/0_EventsParent");
    ASSERT_NE(set, nullptr);
    const_cast<engine::Json&>(set->Data())["components"].push_back({{"type", "UnitProbe"}});
    engine::Prefs::SetString(CareerKey(kPlayer, Keys::kDistanceUnit), "Mile");
    Load();
    EXPECT_EQ(UnitProbe::multiplier, MenuController::kMileMultiplier);
    EXPECT_EQ(UnitProbe::unit, "MPH");
    TheManager::SetDistanceUnit(false);
}

TEST_F(FreeroamTest, CinematicViewpointsFewerThanThreeLeaveTheChaseView) {
    Load();
    MenuController* menu = Menu();
    for (int children : {0, 1, 2}) {
        SceneObject* viewpoints = SceneObject::Create("Viewpoints");
        for (int n = 0; n < children; ++n)
            SceneObject::Create("V")->transform().SetParent(&viewpoints->transform());
        TheManager::cinematicCameraPositionsParent = viewpoints;
        menu->UseCinematicCamera();
        EXPECT_FALSE(menu->usingCinematicCamera) << children;
        EXPECT_EQ(menu->currentCameraMode, "TPS") << children;
        menu->StartCoroutine(menu->ChangeCinematicCameraPosition());
        Seconds(1.2f);
        EXPECT_EQ(TheManager::vpk_camera->transform()->Parent(), nullptr)
            << children << ": still the chase rig";
    }
}

TEST_F(FreeroamTest, EveryFreezeReusesTheOneScreenSizedTexture) {
    Load();
    MenuController* menu = Menu();
    std::vector<const engine::RenderTexture*> used;
    for (int n = 0; n < 3; ++n) {
        menu->PauseGame();
        Frames(3);
        ASSERT_NE(TheManager::mainGamePlayCam->targetTexture, nullptr);
        used.push_back(
            static_cast<const engine::RenderTexture*>(TheManager::mainGamePlayCam->targetTexture.get()));
        menu->PlayGame();
        Frames(2);
    }
    EXPECT_EQ(used[0], used[1]);
    EXPECT_EQ(used[1], used[2]);
    EXPECT_EQ(used[0]->Width(), engine::Screen::Width());
    EXPECT_EQ(used[0]->Height(), engine::Screen::Height());
}

TEST_F(FreeroamTest, ASpeedCameraPassedDuringAChallengePromptLeavesTheOfferedChallenge) {
    SetCareerInt(Keys::kCup, 60);  // NOVICE: its set has speed cameras
    Load();
    MenuController* menu = Menu();
    SceneObject* offer = SceneObject::Create("Offer");
    auto* offered = offer->AddComponent<EventProperties>();
    offered->eventType = "TimeTrial";
    offered->eventNo = "010";
    menu->eventProperties = offered;
    menu->eventTriggerParent->SetActive(true);  // the prompt is up

    SceneObject* set = TheManager::currentEventParent.Get();
    ASSERT_NE(set, nullptr);
    EventKeeper* keeper = set->GetComponent<EventKeeper>();
    ASSERT_FALSE(keeper->speedCameras.empty());
    SceneObject* camera = keeper->speedCameras.front().Get();
    Car()->SetEnabled(true);
    Contact()->OnTriggerEnter(camera->GetComponent<engine::Collider>());
    EXPECT_EQ(menu->eventProperties.Get(), offered) << "the prompt still offers its challenge";

    // Without a prompt the camera becomes the current one as before.
    menu->eventTriggerParent->SetActive(false);
    SceneObject* other = keeper->speedCameras.back().Get();
    Contact()->OnTriggerEnter(other->GetComponent<engine::Collider>());
    EXPECT_EQ(menu->eventProperties.Get(), other->GetComponent<EventProperties>());
}
