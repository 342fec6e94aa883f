/*
 * Drives a car through the speed cameras of a loaded free roam scene, or calls the menu's capture
 * method directly, and checks what is paid, stored and shown. The fixture writes a career first,
 * and each test then calls Load() itself, because stored values decide which cameras exist and
 * what speed they ask. Prefs outlive a Load() within a test, so a recorded capture carries over
 * into the next scene. Pointers to scene objects do not, and are looked up again after it.
 */
#include <cmath>

#include "freeroam/EventProperties.h"
#include "platform/engine/Math.h"
#include "platform/vehicle/CarCamera.h"
#include "tests/freeroam/FreeroamFixture.h"

using engine::Prefs;
using engine::SceneObject;
using engine::Time;
using engine::Vec3;

namespace {

// A career in ROOKIE (event level 2) with a bought car: the league's set has its speed cameras.
class SpeedCameraTest : public FreeroamTest {
protected:
    // These values are the baselines for the later checks: cash grows from 1000, wins go from 1 to
    // 2 and the 60 cups stay as they are.
    void SetUp() override {
        FreeroamTest::SetUp();
        SetCareerInt(Keys::kCup, 60);
        SetCareerInt(Keys::kCash, 1000);
        SetCareerInt(Keys::kTotalWin, 1);
    }
    // The number is text because its leading zero is part of the object's name and of the stored
    // key. The result is null when the scene has no such camera, which the capture test relies on.
    static SceneObject* Camera(const char* number) {
        return Find("EventsParent2(Clone)/SpeedCamera" + std::string(number));
    }
};

}  // namespace

TEST_F(SpeedCameraTest, ACarFastEnoughIsCapturedPaidAndTheCameraIsGoneForGood) {
    Load();
    ASSERT_TRUE(SettleOnGround());
    SceneObject* camera = Camera("010");
    ASSERT_NE(camera, nullptr);
    const EventProperties* cameraProps = camera->GetComponent<EventProperties>();
    // The rewards are copied out because the camera object is destroyed soon after the capture,
    // and cameraProps would then dangle.
    struct {
        int winCash, loseCash, cashReward;
    } props{cameraProps->winCash, cameraProps->loseCash, cameraProps->cashReward};
    const float required = camera->GetComponent<SpeedCameraKeeper>()->requiredSpeed;
    EXPECT_EQ(required, 70.0f);
    // A raw pointer cannot tell that its object is gone; the Ref turns false.
    const engine::Ref<SceneObject> cameraRef(camera);
    DriveThrough(camera, required + 8.0f);

    MenuController* menu = Menu();
    EXPECT_EQ(Time::TimeScale(), 0.0f) << "the photo stops the game";
    EXPECT_EQ(Prefs::GetInt(ChallengeKey(kPlayer, 2, "SpeedCamera", "010")), 1);
    EXPECT_EQ(CareerInt(Keys::kCash), 1000 + props.winCash + props.loseCash + 200);  // ROOKIE's bonus
    EXPECT_EQ(CareerInt(Keys::kCup), 60) << "no cups";
    EXPECT_EQ(CareerInt(Keys::kTotalWin), 2);
    // A cash reward of 500, for example, would give 500 / 10 * 1.2 = 60 points.
    EXPECT_EQ(CareerInt(Keys::kLevelPoint), engine::Mathf::RoundToInt(props.cashReward / 10.0f * 1.2f));
    EXPECT_TRUE(menu->speedCapturedParent->ActiveSelf());
    EXPECT_FALSE(menu->gamePlayParent->ActiveSelf());
    // The speed is rounded up, so 77.3 shows as 78.
    EXPECT_EQ(LabelText("UI Root/SpeedCaptured/Speed"),
              std::to_string(engine::Mathf::CeilToInt(menu->currentSpeed)));
    EXPECT_EQ(LabelText("UI Root/SpeedCaptured/Cash"), std::to_string(props.cashReward));
    engine::Transform* pivot = TheManager::vpk_camera->transform()->Find("Pivot");
    EXPECT_EQ(pivot->GetLocalPosition(), Vec3(0.0f, -0.5f, 0.7f));
    Frames(1);
    EXPECT_FALSE(cameraRef);
    // The photo is taken from ahead of the car, looking back at it, and the pose holds.
    const engine::Transform* rig = TheManager::vpk_camera->transform();
    const Vec3 carAt = Car()->transform()->GetPosition(), carAhead = Car()->transform()->Forward();
    // The first product is the distance ahead of the car, more than one unit. The second is below
    // -0.7 when the view points within about 45 degrees of straight back.
    EXPECT_GT(glm::dot(rig->GetPosition() - carAt, carAhead), 1.0f);
    EXPECT_LT(glm::dot(rig->Forward(), carAhead), -0.7f);

    menu->DisableCapturedSpeed();
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_TRUE(menu->gamePlayParent->ActiveSelf());
    EXPECT_FALSE(menu->speedCapturedParent->ActiveSelf());
    EXPECT_EQ(pivot->GetLocalPosition(), Vec3(0.0f));

    // The second load reads the stored capture. Camera 020 must still be there, which shows that
    // only the captured one was left out and not the whole set.
    Load();
    EXPECT_EQ(Camera("010"), nullptr);
    EXPECT_NE(Camera("020"), nullptr);
}

// Reaching the required speed exactly counts as a capture, just below it is too slow, and far
// below it nothing happens. The too slow panel rounds the driven speed down: 99.99 shows as 99,
// where rounding to the nearest would show 100 beside a required 100.
TEST_F(SpeedCameraTest, TheRequiredSpeedDecidesCaptureTooSlowOrNothing) {
    Load();
    MenuController* menu = Menu();
    struct Case {
        float speed, required;
        bool miles, captured, tooSlow;
        const char* capturedLabel;
        const char* requiredLabel;
    } cases[] = {{100.0f, 100.0f, false, true, false, "100", ""},
                 {99.99f, 100.0f, false, false, true, "99", "100"},
                 {29.0f, 100.0f, false, false, false, "", ""},
                 {100.2f, 100.0f, true, true, false, "63", ""},    // ceiling of 62.26
                 {99.6f, 100.0f, true, false, true, "61", "62"}};  // floor of 61.89, nearest of 62.14
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        // The unit is chosen on the menu of the scene about to be replaced, so the labels in miles
        // also show that the choice survives a load.
        if (c.miles) {
            menu->UseMile();
        } else {
            menu->UseKM();
        }
        Load();
        menu = Menu();
        Car()->SetEnabled(false);  // the speed is set here
        Car()->speed = c.speed;
        SceneObject* camera = Camera("020");
        // The event and its requirement are set by hand and the method is called directly, so
        // speeds a hundredth apart can be tested without driving.
        menu->eventProperties = camera->GetComponent<EventProperties>();
        menu->requiredSpeed = c.required;
        menu->SpeedCamera();
        EXPECT_EQ(menu->speedCapturedParent->ActiveSelf(), c.captured);
        EXPECT_EQ(menu->tooSlowParent->ActiveSelf(), c.tooSlow);
        EXPECT_EQ(Prefs::GetInt(ChallengeKey(kPlayer, 2, "SpeedCamera", "020")), c.captured ? 1 : 0);
        if (c.captured) {
            EXPECT_EQ(LabelText("UI Root/SpeedCaptured/Speed"), c.capturedLabel);
        }
        if (c.tooSlow) {
            EXPECT_EQ(LabelText("UI Root/TooSlow/Captured/Speed"), c.capturedLabel);
            EXPECT_EQ(LabelText("UI Root/TooSlow/Required/Speed"), c.requiredLabel);
            EXPECT_EQ(LabelText("UI Root/TooSlow/LowerSpeed"), "2");
        }
        if (c.captured) {
            // The stored capture has to be deleted, or the next Load() would leave camera 020 out
            // and the lookup above would return null.
            menu->DisableCapturedSpeed();
            Prefs::DeleteKey(ChallengeKey(kPlayer, 2, "SpeedCamera", "020"));
        }
    }
}

TEST_F(SpeedCameraTest, TheInfoTriggerShowsThisCamerasSpeedAndReward) {
    Prefs::SetInt(ChallengeKey(kPlayer, 2, "SpeedCamera", "030", Keys::kLowerSpeed), 2);
    Load();
    SceneObject* camera = Camera("030");
    const float required = camera->GetComponent<SpeedCameraKeeper>()->requiredSpeed;
    EXPECT_EQ(required, 70.0f) << "90 km/h, lowered by two stored steps of 10";
    // The panel must show 70 from the camera itself; reading this stale field would show 250.
    Menu()->requiredSpeed = 250.0f;  // left from another camera
    Teleport(camera->transform().Find("InfoTrigger")->GetPosition() - Vec3(0.0f, 2.0f, 0.0f));
    Frames(3);
    EXPECT_TRUE(Menu()->fastEventInfoParent->ActiveSelf());
    EXPECT_EQ(LabelText("UI Root/FastEventInfo/Name"), "SPEED CAMERA");
    EXPECT_EQ(LabelText("UI Root/FastEventInfo/Purpose"), "70 KPH");
    EXPECT_EQ(LabelText("UI Root/FastEventInfo/Cash"),
              std::to_string(camera->GetComponent<EventProperties>()->cashReward));
    Seconds(5.5f);
    EXPECT_FALSE(Menu()->fastEventInfoParent->ActiveSelf()) << "it fades out by itself";
}
